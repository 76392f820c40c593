#pragma once
#include "zip/ZipReader.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace veltora::sheets {

// Element and attribute names without their namespace prefix ("x:sheet" and
// "sheet" are the same element).
std::string_view localName(std::string_view name);

// The attributes of one element as the parser hands them over.
class XmlAttributes {
public:
    explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
    // The value of the attribute with that local name, or nullptr; with
    // `prefixed` only a prefixed one counts ("r:id", not "id").
    const char* find(std::string_view local, bool prefixed = false) const;

private:
    const char** pairs_; // name, value, name, value, …, nullptr
};

// Receives the elements of a part as they stream past, by local name, and
// the character data between them. Whatever it throws stops the parse and
// comes out of XlsxPackage::parse.
class XmlHandler {
public:
    virtual void start(std::string_view name, const XmlAttributes& attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view characters) = 0;

protected:
    ~XmlHandler() = default;
};

struct Relationship {
    std::string type;   // last segment of the type URI ("worksheet", "sharedStrings", …)
    std::string target; // resolved part name
};

// The parts of an .xlsx file (a ZIP package). XML parts are parsed while
// they are inflated, so reading a part costs what its handler keeps, never
// the part's own size. Throws XlsxError.
class XlsxPackage {
public:
    // `partLimit` bounds the inflated size of each part.
    XlsxPackage(const std::filesystem::path& file, std::uint64_t partLimit);
    // A package held in memory; `image` must outlive it.
    XlsxPackage(const FileImage& image, std::uint64_t partLimit);

    bool has(const std::string& part) const;
    void parse(const std::string& part, XmlHandler& handler) const;
    // The relationships of a part by id; "" names the package itself.
    std::map<std::string, Relationship> relationships(const std::string& part) const;

private:
    std::int64_t lookup(const std::string& part) const;

    zip::ZipReader zip_;
    std::uint64_t partLimit_;
};

} // namespace veltora::sheets
