// Feeds arbitrary bytes to the EXIF reader as a JPEG and asks for everything
// the photo routines ask for. Any crash, hang, leak or undefined behaviour is a
// fault; ExifError is the expected answer to a malformed file.
#include "photos/ExifInfo.h"
#include "photos/GpsPosition.h"

#include <cstddef>
#include <cstdint>

using namespace veltora::photos;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TExifInfo reader;
    try {
        reader.readJpeg({data, size});
    } catch (const ExifError&) {
        return 0;
    }
    try {
        if (HasGpsTags(reader)) {
            ExifLatitudeText(reader, PositionDecimals::Four);
            ExifLongitudeText(reader, PositionDecimals::Six, "0");
            for (int i = 0; i < 3; ++i)
                rationalText(reader.gpsLatitude(i));
        }
    } catch (const ExifError&) {
    }
    return 0;
}
