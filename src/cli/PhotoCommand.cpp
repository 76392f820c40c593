// photo gps and photo shrink: reading a photo's position and storing it shrunk.
#include "Commands.h"
#include "photos/GpsPosition.h"
#include "photos/ShrinkPhoto.h"

namespace veltora::cli {

namespace {

// Width and quality keep 1024 and 50 unless given. The CLI11 ranges on --width and --quality bound
// them to 1–16384 and 1–100.
struct ShrinkOptions {
    std::string source;
    std::string target;
    int width = 1024;
    int quality = 50;
};

// An out-of-range position gives an empty field text; say so instead of printing nothing.
std::string shown(const std::string& text) { return text.empty() ? "(empty: outside China)" : text; }

// The photo's failure with the file named in front of its message.
Failure aboutFile(const std::string& file, const Failure& failure)
{
    // Kind and detail are carried over unchanged, so the exit status and the detail line do not
    // change; only the message gains the "file: " prefix.
    return Failure(failure.kind(), file + ": " + failure.what(), failure.detail());
}

// Prints the position at four and at six decimals. Any Failure raised while opening, checking or
// formatting leaves with the file name in front of its message.
void printPosition(std::ostream& out, const std::string& file)
{
    using namespace photos;
    TExifInfo reader;
    try {
        reader.setImageFileName(file);
        if (!HasGpsTags(reader))
            throw Failure(FailureKind::Refused, "照片中没有 GPS 位置。");
        out << "latitude  (four decimals): " << shown(ExifLatitudeText(reader, PositionDecimals::Four)) << "\n"
            << "longitude (four decimals): " << shown(ExifLongitudeText(reader, PositionDecimals::Four)) << "\n"
            << "latitude  (six decimals):  " << shown(ExifLatitudeText(reader, PositionDecimals::Six)) << "\n"
            << "longitude (six decimals):  " << shown(ExifLongitudeText(reader, PositionDecimals::Six)) << "\n";
    } catch (const Failure& e) {
        throw aboutFile(file, e);
    }
}

} // namespace

void addPhotoCommand(CLI::App& app, Context& context)
{
    auto* cmd = app.add_subcommand("photo", "read a photo's GPS position or store it shrunk");
    // Exactly one of gps or shrink must follow photo; a bare "photo" fails to parse.
    cmd->require_subcommand(1);

    // CLI11 binds options by reference, so these values live in shared pointers that the callbacks
    // keep alive after addPhotoCommand returns.
    auto file = std::make_shared<std::string>();
    auto* gps = cmd->add_subcommand(
        "gps", "print the latitude and longitude of a JPEG photo, with four and with six decimals "
               "(an empty text means the position lies outside China)");
    gps->add_option("FILE", *file, "JPEG photo")->required();
    gps->callback([&context, file] { printPosition(context.out, *file); });

    auto options = std::make_shared<ShrinkOptions>();
    auto* shrink = cmd->add_subcommand(
        "shrink", "scale a JPEG photo so that its longer side has --width pixels (upright, as the camera "
                  "held it) and recompress it; a photo larger than pic_upload/imagePixelLimit of conf.ini, "
                  "truncated or damaged is refused");
    shrink->add_option("IN", options->source, "JPEG photo")->required();
    shrink->add_option("OUT", options->target, "JPEG file to write (replaced whole)")->required();
    shrink->add_option("--width", options->width, "pixels of the longer side")->check(CLI::Range(1, 16384));
    shrink->add_option("--quality", options->quality, "JPEG quality")->check(CLI::Range(1, 100));
    shrink->callback([options, &context] {
        // The pixel limit comes from the run's settings, not from an option, so it cannot be
        // changed on the command line.
        const photos::PhotoSettings settings{options->width, options->quality,
                                             context.run().settings.imagePixelLimit};
        photos::ShrinkPhoto(options->source, options->target, settings);
    });
}

} // namespace veltora::cli
