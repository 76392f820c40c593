/*
 * Opens an .xlsx file as a zip package and streams its XML parts through expat into XmlHandler
 * callbacks. parse finds a part by case-insensitive name, refuses one larger than the part limit,
 * and feeds its inflated pieces to a StreamParser. StreamParser tracks nesting depth, refuses
 * document types and carries a handler's exception back out through expat. relationships parses a
 * part's _rels file into targets resolved against that part's folder. Zip and XML failures alike
 * become XlsxError: Corrupt for a damaged file, Refused for an oversize part.
 */
#include "sheets/XlsxPackage.h"
#include "sheets/XlsxError.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <new>
#include <vector>

namespace veltora::sheets {

namespace {

const char* const kUnreadable = "工作簿不是可读的 xlsx 文件";

// Spreadsheet parts nest a dozen elements deep; the parser keeps every open
// element, so a part of nothing but opening tags is stopped early.
constexpr int kDeepestNesting = 64;

std::string folderOf(const std::string& part)
{
    auto slash = part.rfind('/');
    // The folder keeps its trailing slash, so "xl/workbook.xml" gives "xl/" and a part at the root
    // gives "".
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Resolves a relationship target against the folder of the part that names it:
// "/xl/worksheets/sheet1.xml" is absolute, "worksheets/sheet1.xml" and
// "../xl/x.xml" are relative.
std::string resolveTarget(const std::string& sourcePart, const std::string& target)
{
    // Source "xl/workbook.xml" with target "../docProps/app.xml" joins to
    // "xl/../docProps/app.xml", which the loop below reduces to "docProps/app.xml".
    std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : folderOf(sourcePart) + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets the piece after the last slash be taken; empty pieces from doubled or trailing
    // slashes and "." pieces are dropped.
    while (start <= joined.size()) {
        auto slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        std::string piece = joined.substr(start, slash - start);
        if (piece == "..") {
            // A ".." above the root is ignored rather than refused, so a resolved name never
            // climbs above the package root.
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

// One expat parser feeding an XmlHandler. Expat is C: nothing may be thrown
// through it, so a handler's exception is kept, the parser stopped, and the
// exception thrown again once expat has returned.
class StreamParser {
public:
    StreamParser(XmlHandler& handler, const std::string& part)
        : parser_(XML_ParserCreate("UTF-8")), handler_(handler), part_(part)
    {
        // A null parser is reported as an allocation failure.
        if (!parser_)
            throw std::bad_alloc();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &StreamParser::onStart, &StreamParser::onEnd);
        XML_SetCharacterDataHandler(parser_, &StreamParser::onText);
        XML_SetStartDoctypeDeclHandler(parser_, &StreamParser::onDoctype);
    }
    ~StreamParser() { XML_ParserFree(parser_); }
    StreamParser(const StreamParser&) = delete;
    StreamParser& operator=(const StreamParser&) = delete;

    void feed(const char* data, std::size_t size, bool last)
    {
        // XML_Parse fails both for malformed XML and after a handler stopped it, so a kept handler
        // exception is rethrown before any XML error is reported.
        if (XML_Parse(parser_, data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK)
            return;
        if (failure_)
            std::rethrow_exception(failure_);
        // The message for the user is followed by a detail text carrying the part, expat's line
        // number and its error text.
        throw XlsxError(FailureKind::Corrupt, "工作簿已损坏：部件 " + part_ + " 不是完整的 XML",
                        part_ + " line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ": " +
                            XML_ErrorString(XML_GetErrorCode(parser_)));
    }

private:
    template <typename Call> void guarded(Call&& call)
    {
        // Only the first exception is kept, and the handler is called no more once one has been
        // caught.
        if (failure_)
            return;
        try {
            call();
        } catch (...) {
            failure_ = std::current_exception();
            // XML_FALSE makes the stop final rather than resumable.
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        auto* p = static_cast<StreamParser*>(self);
        p->guarded([&] {
            // Depth rises before the check, so the 65th nested element is refused.
            if (++p->depth_ > kDeepestNesting)
                throw XlsxError(FailureKind::Corrupt, "工作簿已损坏：部件 " + p->part_ + " 的元素嵌套过深",
                                p->part_ + ": more than " + std::to_string(kDeepestNesting) + " nested elements");
            // Element names reach the handler without their namespace prefix.
            p->handler_.start(localName(name), XmlAttributes(attributes));
        });
    }
    static void XMLCALL onEnd(void* self, const XML_Char* name)
    {
        auto* p = static_cast<StreamParser*>(self);
        p->guarded([&] {
            --p->depth_;
            p->handler_.end(localName(name));
        });
    }
    static void XMLCALL onText(void* self, const XML_Char* text, int length)
    {
        auto* p = static_cast<StreamParser*>(self);
        // Expat may deliver one run of text over several calls; the handler gets each piece as it
        // comes.
        p->guarded([&] { p->handler_.text(std::string_view(text, static_cast<std::size_t>(length))); });
    }
    // No spreadsheet program writes a document type; refusing it rules out
    // entity expansion altogether.
    static void XMLCALL onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        auto* p = static_cast<StreamParser*>(self);
        p->guarded([&] {
            throw XlsxError(FailureKind::Corrupt, "工作簿已损坏：部件 " + p->part_ + " 含有文档类型声明",
                            p->part_ + ": DOCTYPE declaration");
        });
    }

    XML_Parser parser_;
    XmlHandler& handler_;
    // A reference to the caller's string, which must outlive the parser; parse keeps both on its
    // stack.
    const std::string& part_;
    int depth_ = 0;
    std::exception_ptr failure_;
};

} // namespace

std::string_view localName(std::string_view name)
{
    // Only the first colon counts: "r:id" gives "id", and a name without a prefix stays whole.
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

const char* XmlAttributes::find(std::string_view local, bool prefixed) const
{
    // Expat passes attributes as a null-terminated array of name and value pairs; a null array
    // finds nothing.
    for (const char** a = pairs_; a && a[0]; a += 2) {
        std::string_view name(a[0]);
        // With prefixed set, only a prefixed name matches, so find("id", true) takes "r:id" and
        // skips a plain "id".
        if (localName(name) == local && (!prefixed || name.find(':') != std::string_view::npos))
            return a[1];
    }
    return nullptr;
}

// The function try block turns a zip that cannot be opened into a Corrupt XlsxError, passing the
// zip error's text along.
XlsxPackage::XlsxPackage(const std::filesystem::path& file, std::uint64_t partLimit) try
    : zip_(file), partLimit_(partLimit)
{
} catch (const zip::ZipError& e) {
    throw XlsxError(FailureKind::Corrupt, kUnreadable, e.what());
}

XlsxPackage::XlsxPackage(const FileImage& image, std::uint64_t partLimit) try
    : zip_(image), partLimit_(partLimit)
{
} catch (const zip::ZipError& e) {
    throw XlsxError(FailureKind::Corrupt, kUnreadable, e.what());
}

bool XlsxPackage::has(const std::string& part) const { return lookup(part) >= 0; }

void XlsxPackage::parse(const std::string& part, XmlHandler& handler) const
{
    auto index = lookup(part);
    if (index < 0)
        throw XlsxError(FailureKind::Corrupt, "工作簿已损坏：缺少部件 " + part, "missing part " + part);
    const auto& entry = zip_.entries()[static_cast<std::size_t>(index)];
    // The size recorded for the entry is checked before anything is inflated; readPieces is handed
    // the same limit.
    if (entry.size > partLimit_)
        throw XlsxError(FailureKind::Refused,
                        "工作簿的部件 " + part + " 解压后有 " + std::to_string(entry.size) + " 字节，超过了允许的 " +
                            std::to_string(partLimit_) + " 字节",
                        part + ": " + std::to_string(entry.size) + " bytes inflated");
    StreamParser parser(handler, part);
    try {
        zip_.readPieces(static_cast<std::size_t>(index), partLimit_,
                        [&parser](const char* data, std::size_t size) { parser.feed(data, size, false); });
    } catch (const zip::ZipError& e) {
        throw XlsxError(FailureKind::Corrupt, "工作簿已损坏：部件 " + part + " 无法解压", e.what());
    }
    // A last empty feed tells expat the input has ended, so an unclosed element is reported as
    // corrupt here.
    parser.feed(nullptr, 0, true);
}

std::map<std::string, Relationship> XlsxPackage::relationships(const std::string& part) const
{
    struct Collector : XmlHandler {
        const std::string& source;
        std::map<std::string, Relationship> found;
        explicit Collector(const std::string& s) : source(s) {}
        void start(std::string_view name, const XmlAttributes& a) override
        {
            const char* mode = a.find("TargetMode");
            // Relationships with TargetMode External are skipped, keeping only targets inside the
            // package.
            if (name != "Relationship" || (mode && std::string_view(mode) == "External"))
                return;
            const char* id = a.find("Id");
            const char* type = a.find("Type");
            const char* target = a.find("Target");
            std::string_view t = type ? type : "";
            // Only the type's last path segment is kept: ".../relationships/worksheet" gives
            // "worksheet"; without a slash, rfind gives npos and npos + 1 wraps to 0, keeping the
            // whole type. A missing Id is stored under "", and a repeated Id overwrites the
            // earlier entry.
            found[id ? id : ""] = {std::string(t.substr(t.rfind('/') + 1)), resolveTarget(source, target ? target : "")};
        }
        void end(std::string_view) override {}
        void text(std::string_view) override {}
    };
    const std::string folder = folderOf(part);
    // For "xl/workbook.xml" the relationships part is "xl/_rels/workbook.xml.rels".
    const std::string relsPart = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    Collector collector(part);
    // A part without a relationships file has no relationships rather than an error.
    if (has(relsPart))
        parse(relsPart, collector);
    return std::move(collector.found);
}

// Part names are compared case-insensitively, as OPC requires.
std::int64_t XlsxPackage::lookup(const std::string& part) const
{
    auto same = [](const std::string& a, const std::string& b) {
        // Each byte is cast to unsigned char so values above 127 stay valid arguments for tolower.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    const auto& entries = zip_.entries();
    // The first matching entry wins, so two entries differing only in case resolve to the earlier
    // one.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (same(entries[i].name, part))
            return static_cast<std::int64_t>(i);
    // -1 means missing; has() and parse() test for a negative index.
    return -1;
}

} // namespace veltora::sheets
