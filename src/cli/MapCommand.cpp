// map: the map of a scope's depots (with their warehouses and tanks for a
// region) as a PNG picture, drawn without a display.
#include "Commands.h"
#include "geo/MapContent.h"
#include "map/MapPainter.h"
#include "reports/ScopeArgument.h"
#include "shell/ProgramFolder.h"
#include "shell/Scope.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>
#include <regex>

namespace veltora::cli {

namespace {

struct MapOptions {
    std::string scope;
    std::string out;
    std::string size = "1600x1200";
};

// "WxH" with each side between 200 and 8000 pixels.
std::pair<int, int> pictureSize(const std::string& text) {
    static const std::regex pattern("([0-9]{3,4})[xX]([0-9]{3,4})");
    std::smatch m;
    if (std::regex_match(text, m, pattern)) {
        const int width = std::stoi(m[1]), height = std::stoi(m[2]);
        if (width >= 200 && width <= 8000 && height >= 200 && height <= 8000)
            return {width, height};
    }
    throw Failure(FailureKind::Refused, "图片尺寸“" + text + "”无效：应写作 宽x高（例如 1600x1200），每边 200 到 8000 像素。");
}

// The scope asked for, else the summary scope of the summary edition, else
// the enterprise edition's own depots.
geo::MapScope scopeOf(Context& context, const std::string& text) {
    if (!text.empty())
        return geo::mapScopeOf(reports::parseScopeArgument(context.database(), text));
    if (context.run().settings.summaryEdition())
        return geo::mapScopeOf(shell::loadScope(context.database()));
    return geo::ownDepotsScope();
}

// Qt's own diagnostics (such as the missing XDG_RUNTIME_DIR it works
// around) are not the command's messages: they are dropped while the map is
// drawn, but for a fatal one, which ends the program and says why.
void onlyFatalQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

struct QtMessagesDropped {
    QtMessageHandler previous = qInstallMessageHandler(onlyFatalQtMessages);
    ~QtMessagesDropped() { qInstallMessageHandler(previous); }
};

} // namespace

void addMapCommand(CLI::App& app, Context& context)
{
    auto options = std::make_shared<MapOptions>();
    auto* cmd = app.add_subcommand("map", "draw the map of depots, warehouses and tanks as a PNG picture");
    cmd->add_option("--scope", options->scope,
                    "national | province:CODE | city:CODE | county:CODE | org:NAME (default: the stored scope)");
    cmd->add_option("--out", options->out, "the PNG file to write")->required();
    cmd->add_option("--size", options->size, "picture size WxH in pixels (default 1600x1200)");
    cmd->callback([&context, options] {
        const auto [width, height] = pictureSize(options->size);
        const geo::MapScope scope = scopeOf(context, options->scope);
        const geo::ProvinceOutlines outlines = geo::ProvinceOutlines::load(geo::outlinesFile(shell::deliveredDir()));
        const geo::MapContent content = geo::prepareMap(context.database(), scope, outlines);
        // Text needs a Gui application; without a display it draws offscreen.
        const QtMessagesDropped quiet;
        std::optional<QGuiApplication> gui;
        int argc = 3;
        char name[] = "veltora-cli", platform[] = "-platform", offscreen[] = "offscreen";
        char* argv[] = {name, platform, offscreen, nullptr};
        if (!QGuiApplication::instance())
            gui.emplace(argc, argv);
        const map::MapPainter painter(outlines, content);
        map::savePng(painter.render(painter.fittingView(width, height), map::Colouring::ByCapacity), options->out);
        context.out << options->out << ": " << content.points.depotCount << " 个库区，"
                    << content.points.points.size() - content.points.depotCount << " 个仓房和油罐，"
                    << content.doubtful.size() << " 个位置存疑\n";
    });
}

} // namespace veltora::cli
