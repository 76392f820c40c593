// photo gps and photo shrink: reading a photo's position and storing it shrunk.
#include "Command.h"
#include "photos/FileData.h"
#include "photos/GpsPosition.h"
#include "photos/ShrinkPhoto.h"

#include <iostream>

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

// Writes straight to std::cout. An ExifError, whether from opening the file or from formatting a
// field, is turned into a UserError prefixed with the file. A missing GPS position is refused the
// same way.
void printPosition(const std::string& file)
{
    using namespace photos;
    TExifInfo reader;
    try {
        // A file that cannot be read for EXIF fails here, before the GPS check is reached.
        reader.setImageFileName(file);
    } catch (const ExifError& e) {
        throw UserError(file + ": " + e.what());
    }
    // This check sits outside both try blocks, so it builds its prefixed UserError itself.
    if (!HasGpsTags(reader))
        throw UserError(file + ": the photo carries no GPS position");
    try {
        std::cout << "latitude  (four decimals): " << shown(ExifLatitudeText(reader, PositionDecimals::Four)) << "\n"
                  << "longitude (four decimals): " << shown(ExifLongitudeText(reader, PositionDecimals::Four)) << "\n"
                  << "latitude  (six decimals):  " << shown(ExifLatitudeText(reader, PositionDecimals::Six)) << "\n"
                  << "longitude (six decimals):  " << shown(ExifLongitudeText(reader, PositionDecimals::Six)) << "\n";
    } catch (const ExifError& e) {
        throw UserError(file + ": " + e.what());
    }
}

// When the lambda is called with the app and context, it adds photo and its two subcommands. The
// options live in shared pointers captured by the callbacks.
const Registration photo([](CLI::App& app, Context& context) {
    auto* cmd = app.add_subcommand("photo", "read a photo's GPS position or store it shrunk");
    cmd->require_subcommand(1);

    auto file = std::make_shared<std::string>();
    auto* gps = cmd->add_subcommand(
        "gps", "print the latitude and longitude of a JPEG photo, with four and with six decimals "
               "(an empty text means the position lies outside China)");
    gps->add_option("FILE", *file, "JPEG photo")->required();
    // Only the file name is captured; gps output does not go through the context.
    gps->callback([file] { printPosition(*file); });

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
        const photos::PhotoSettings settings{options->width, options->quality,
                                             context.run().settings.imagePixelLimit};
        try {
            // Only a PhotoError is turned into a UserError with the same message; other exceptions
            // pass through unchanged.
            photos::ShrinkPhoto(options->source, options->target, settings);
        } catch (const photos::PhotoError& e) {
            throw UserError(e.what());
        }
    });
});

} // namespace

} // namespace veltora::cli
