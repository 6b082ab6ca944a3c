/*
 * Builds the text of a printer description from a loaded model: fixed header lines first, then one
 * option group for each kind of choice. WritePrinterDescription drives it. Papers, Sources, Media
 * and Resolutions turn the model's index lists into options and also report the default's keyword,
 * which the group's default line needs. Lines and notes go through one shared Writer into the same
 * result. Rows that cannot be described are skipped, so a default is picked only among the options
 * that were kept. Names pass through Keyword or Translation first, because they may hold
 * characters the format reserves.
 */
#include "model/printer_description.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "model/master_paper.h"
#include "model/master_tables.h"
#include "model/paper_tables.h"

namespace qelt {
namespace {

// The format's limits: a line holds at most 255 bytes, an option keyword at most 40.
constexpr size_t kMaxLineBytes = 255;
constexpr size_t kMaxKeywordBytes = 40;
constexpr size_t kMaxShortNickName = 31;

// Paper ids of the record with the keywords the format's readers know them by.
struct PaperKeyword {
    int id;
    const char* keyword;
};
constexpr PaperKeyword kPaperKeywords[] = {
    {1, "Letter"},        {3, "Tabloid"},   {5, "Legal"},   {6, "Statement"}, {7, "Executive"}, {8, "A3"},
    {9, "A4"},            {11, "A5"},       {12, "B4"},     {13, "B5"},       {14, "Folio"},    {19, "Env9"},
    {20, "Env10"},        {27, "EnvDL"},    {28, "EnvC5"},  {30, "EnvC4"},    {31, "EnvC6"},    {37, "EnvMonarch"},
    {43, "Postcard"},     {69, "DoublePostcard"},           {70, "A6"},
};

// Null for an id outside the table; Papers then makes the keyword from the paper's display name.
const char* StandardPaperKeyword(int id) {
    for (const PaperKeyword& k : kPaperKeywords)
        if (k.id == id)
            return k.keyword;
    return nullptr;
}

// Works on one wchar_t at a time, so a character stored as a surrogate pair gives two question
// marks.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// An option keyword from a display name: letters, digits, '.', '-' and '_' only, at most 40.
std::string Keyword(const std::wstring& name) {
    // "Tray 1 (LCT)" gives "Tray1LCT". A name with none of the allowed characters gives an empty
    // keyword, which UniqueKeyword replaces with its fallback.
    std::string out;
    for (wchar_t c : name) {
        const bool allowed = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                             c == L'.' || c == L'-' || c == L'_';
        if (allowed && out.size() < kMaxKeywordBytes)
            out += static_cast<char>(c);
    }
    return out;
}

// A translation string: printable Latin-1; what the format reserves (':' ends the option part,
// '<' opens a hexadecimal run, '"' a value) and every byte above 127 go as hexadecimal runs,
// characters beyond Latin-1 as '?'.
std::string Translation(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        // Control characters are dropped, so a name can never break the line it is put into.
        if (c < 0x20 || c == 0x7F)
            continue;
        if (c > 0xFF) {
            out += '?';
        } else if (c >= 0x80 || c == L':' || c == L'<' || c == L'>' || c == L'"') {
            // Room for four characters and the terminator. The code is at most 0xFF here, so two
            // digits always suffice: 0xE9 becomes <E9> and a colon becomes <3A>.
            char hex[5];
            std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned>(c));
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A number with at most two decimals and no trailing zeros: 595.2756 gives "595.28", 841.5 gives
// "841.5" and 842 gives "842".
std::string Points(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100);
    std::string s = text;
    // The text always has a decimal point, which stops this loop before it reaches zeros of the
    // whole part: "100.00" shrinks to "100." and then to "100", not to "1".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// 254 tenths of a millimetre are one inch, or 72 points; a width of 2100 gives 595.28 after
// rounding.
double PointsOfTenthMm(int tenths) {
    return tenths * 72.0 / 254.0;
}
// 300 dots are one inch, so a margin of 50 dots gives 12 points.
double PointsOf300(int dots) {
    return dots * 72.0 / 300.0;
}

// One choice of a group. The keyword identifies it and is what the default line refers to, the
// translation is the text shown to the user, and the invocation is the PostScript that selects it.
struct Option {
    std::string keyword;
    std::string translation;
    std::string invocation;
};

struct Paper {
    Option option;
    std::string dimension;  // "width length" in points
    std::string imageable;  // "llx lly urx ury" in points
};

// Appends to a result owned by the caller, which must outlive the writer. Notes are kept apart
// from the text, so reporting a skipped item never changes the description.
class Writer {
public:
    explicit Writer(PrinterDescription* out) : out_(out) {}

    // The line feed is added here, so the length tested by Fits does not include it.
    void Line(const std::string& line) { out_->text += line + "\n"; }
    bool Fits(const std::string& line) const { return line.size() <= kMaxLineBytes; }
    void Note(const std::wstring& note) { out_->notes.push_back(note); }

    // An option line, unless it is too long for the format.
    bool OptionFits(const std::string& key, const Option& o, const std::string& value) {
        // Must build the line exactly as PickOne does, or the length tested would differ from the
        // length written.
        return Fits("*" + key + " " + o.keyword + "/" + o.translation + ": \"" + value + "\"");
    }

    // Writes a whole group, or nothing when there are no options, so a model without sources or
    // media gets no empty group. defaultKeyword must be the keyword of one of the options. It is
    // taken by reference because callers fill it in another argument of the same call.
    void PickOne(const std::string& key, const std::string& title, const std::vector<Option>& options,
                 const std::string& defaultKeyword, int order) {
        if (options.empty())
            return;
        Line("*OpenUI *" + key + "/" + title + ": PickOne");
        Line("*OrderDependency: " + std::to_string(order) + " AnySetup *" + key);
        Line("*Default" + key + ": " + defaultKeyword);
        for (const Option& o : options)
            Line("*" + key + " " + o.keyword + "/" + o.translation + ": \"" + o.invocation + "\"");
        Line("*CloseUI: *" + key);
    }

private:
    PrinterDescription* out_;
};

// A keyword not used yet in its option group: the name's keyword, else fallback.
std::string UniqueKeyword(std::string keyword, const std::string& fallback, std::set<std::string>* used) {
    // Both an empty keyword and one already taken lead to the fallback. The fallback is not tested
    // against the set, so callers build it from the row's id, and Sources adds the list position
    // as well.
    if (keyword.empty())
        keyword = fallback;
    if (used->count(keyword))
        keyword = fallback;
    used->insert(keyword);
    return keyword;
}

// Walks the model's paper list in its own order and leaves each accepted paper's keyword in the
// set, so two papers with the same display name stay apart. defaultKeyword is left untouched when
// no paper is accepted, and the caller then supplies a paper itself.
std::vector<Paper> Papers(const ModelEntry& model, std::span<const PaperRow> papers, std::string* defaultKeyword,
                          Writer* w) {
    std::vector<Paper> list;
    std::set<std::string> used;
    const ModelInfo& info = model.info;
    const int defaultId = DefaultPaperId(info);
    for (int i = 0; i < info.paperCount && i < kMaxPapers; ++i) {
        const int rowIndex = info.paperList[i];
        // The list holds row positions in the paper table, not paper ids. An entry outside the
        // table is passed over without a note, as there is no row to name.
        if (rowIndex < 0 || static_cast<size_t>(rowIndex) >= papers.size())
            continue;
        const PaperRow& row = papers[rowIndex];
        const std::wstring name = row.name;
        // These papers have no fixed width and length, which the dimension and page size lines
        // both need.
        if ((row.kind & kPaperKindFreeSize) || row.id == kPaperCustom || row.id == kPaperFreeSize263 ||
            row.id == kPaperFreeSize264 || row.id >= kFirstUserPaper) {
            w->Note(L"paper " + std::to_wstring(row.id) + L" \"" + name + L"\" left out: its size is chosen by the user");
            continue;
        }
        const PaperSize size = PaperDimensions(row);
        if (size.width <= 0 || size.length <= 0) {
            w->Note(L"paper " + std::to_wstring(row.id) + L" \"" + name + L"\" left out: it has no size");
            continue;
        }
        const char* standard = StandardPaperKeyword(row.id);
        Paper p;
        // A standard keyword is preferred to one made from the display name, so that readers
        // recognise the paper whatever language the names are in.
        p.option.keyword =
            UniqueKeyword(standard ? standard : Keyword(name), "Paper" + std::to_string(row.id), &used);
        p.option.translation = Translation(name);
        const double width = PointsOfTenthMm(size.width), length = PointsOfTenthMm(size.length);
        p.dimension = Points(width) + " " + Points(length);
        p.option.invocation = "<</PageSize[" + p.dimension + "]/ImagingBBox null>>setpagedevice";
        // The printable area: the portrait width and length with the left and top margins, kept
        // inside the paper.
        double left = PointsOf300(row.port[2]), top = PointsOf300(row.port[3]);
        // In this block bottom is measured downwards from the top edge of the paper, like top;
        // only the imageable line turns both into distances from the lower edge.
        double right = left + PointsOf300(row.port[0]), bottom = top + PointsOf300(row.port[1]);
        // Half a point of overshoot is accepted as rounding between dots and tenths of a
        // millimetre; the min calls below then clip it to the paper's edge.
        if (row.port[0] <= 0 || row.port[1] <= 0 || right > width + 0.5 || bottom > length + 0.5) {
            w->Note(L"paper " + std::to_wstring(row.id) + L" \"" + name + L"\": printable area outside the paper, the whole paper used");
            left = top = 0;
            right = width;
            bottom = length;
        }
        // PostScript counts upwards from the lower left corner, so the vertical values are
        // flipped. With a length of 841.89, a top margin of 12 and a printable length of 817.92,
        // bottom is 829.92 and the vertical limits become 11.97 and 829.89.
        p.imageable = Points(left) + " " + Points(length - std::min(bottom, length)) + " " +
                      Points(std::min(right, width)) + " " + Points(length - top);
        if (!w->OptionFits("PageSize", p.option, p.option.invocation)) {
            w->Note(L"paper " + std::to_wstring(row.id) + L" \"" + name + L"\" left out: its line is too long");
            continue;
        }
        // The first accepted paper stands in as default until the model's own default turns up.
        // The test comes after the length check, so the default is never a paper that was left
        // out.
        if (row.id == defaultId || list.empty())
            *defaultKeyword = p.option.keyword;
        list.push_back(p);
    }
    return list;
}

// Follows the same scheme as Papers. Names come from the string module through names, and a source
// without a name shows its id as text.
std::vector<Option> Sources(const ModelInfo& info, const DescriptionNames& names, std::string* defaultKeyword,
                            Writer* w) {
    std::vector<Option> list;
    std::set<std::string> used;
    const int defaultId = DefaultSourceId(info);
    int position = 0;
    for (int i = 0; i < info.sourceCount && i < kMaxListItems; ++i) {
        const int rowIndex = info.sourceList[i];
        if (rowIndex < 0 || rowIndex >= kSourceRows)
            continue;
        const SourceRow& row = SourceRows()[rowIndex];
        const std::wstring name = names(row.nameId);
        Option o;
        // The list position in the fallback keeps it distinct even when the same source is listed
        // twice.
        o.keyword = UniqueKeyword(Keyword(name), "Source" + std::to_string(row.id) + "_" + std::to_string(i), &used);
        o.translation = Translation(name.empty() ? std::to_wstring(row.id) : name);
        if (row.id == kSourceAuto)
            o.invocation = "";
        else if (row.nameId == 205)  // the manual feed slot
            o.invocation = "<</ManualFeed true>>setpagedevice";
        else
            o.invocation = "<</ManualFeed false/MediaPosition " + std::to_string(position++) + ">>setpagedevice";
        if (!w->OptionFits("InputSlot", o, o.invocation)) {
            w->Note(L"source " + std::to_wstring(row.id) + L" left out: its line is too long");
            continue;
        }
        // As with papers, the first source kept is the default until the model's default source is
        // met.
        if (row.id == defaultId || list.empty())
            *defaultKeyword = o.keyword;
        list.push_back(o);
    }
    return list;
}

std::vector<Option> Media(const ModelEntry& model, const DescriptionNames& names, std::string* defaultKeyword,
                          Writer* w) {
    std::vector<Option> list;
    std::set<std::string> used;
    const ModelInfo& info = model.info;
    for (int i = 0; i < info.mediaCount && i < kMaxListItems; ++i) {
        const int rowIndex = info.mediaList[i];
        // The row index is held to the table's count and to kMaxListItems before the media table
        // is read.
        if (rowIndex < 0 || rowIndex >= model.mediaTableCount || rowIndex >= kMaxListItems)
            continue;
        const MediaRow& row = model.mediaTable[rowIndex];
        const std::wstring name = names(row.nameId);
        Option o;
        o.keyword = UniqueKeyword(Keyword(name), "Media" + std::to_string(row.id), &used);
        o.translation = Translation(name.empty() ? std::to_wstring(row.id) : name);
        // The keyword can stand inside the PostScript string as it is, because Keyword lets no
        // parenthesis or backslash through.
        o.invocation = "<</MediaType(" + o.keyword + ")>>setpagedevice";
        if (!w->OptionFits("MediaType", o, o.invocation)) {
            w->Note(L"media " + std::to_wstring(row.id) + L" left out: its line is too long");
            continue;
        }
        // The default is compared with the position in the model's list, not with the row's id as
        // for papers and sources.
        if (i == info.defaultMedia || list.empty())
            *defaultKeyword = o.keyword;
        list.push_back(o);
    }
    return list;
}

// The resolutions of the model's quality levels (600 dpi when it offers none) and the default.
std::vector<int> Resolutions(const ModelEntry& model, int* defaultDpi) {
    // The set removes duplicates, since several quality levels may share a resolution, and puts
    // the values in ascending order.
    std::set<int> dpis;
    for (int16_t row : model.info.QualityType)
        if (row >= 0 && row < kResolutionRows)
            dpis.insert(ResolutionRows()[row].dpi);
    if (dpis.empty())
        dpis.insert(600);
    int value = DefaultResolution(&model);
    *defaultDpi = value > 0 ? value : ResolveResolution(model.info, &value).dpi;
    // The default line must name a resolution that is offered, so a default outside the set gives
    // way to the highest one: with 300 and 600 offered, 1200 becomes 600.
    if (!dpis.count(*defaultDpi))
        *defaultDpi = *dpis.rbegin();
    return {dpis.begin(), dpis.end()};
}

std::string Quoted(const std::string& key, const std::string& value) {
    return "*" + key + ": \"" + value + "\"";
}

}  // namespace

// The order of the calls below is the order of the text. The result always holds at least one
// paper and one resolution, while sources, media and two-sided printing appear only when the model
// has them.
PrinterDescription WritePrinterDescription(const ModelEntry& model, std::span<const PaperRow> papers,
                                           const DescriptionNames& names) {
    PrinterDescription out;
    Writer w(&out);
    const ModelInfo& info = model.info;
    std::wstring modelName = info.szModelName;
    std::string name = Translation(modelName);
    // The length is that of the translated name, in which a reserved character already counts as
    // four bytes.
    if (name.size() > 120) {
        w.Note(L"the model name is cut to 120 characters");
        name.resize(120);
    }
    // The first word of the name, or the whole name when it has no space, because substr then
    // takes everything.
    std::string maker = name.substr(0, name.find(' '));
    std::string shortName = name.substr(0, kMaxShortNickName);

    // Has to be the first line: readers recognise the format by it.
    w.Line("*PPD-Adobe: \"4.3\"");
    w.Line("*% The page description of " + name + ", written from its model description files.");
    w.Line(Quoted("FormatVersion", "4.3"));
    w.Line(Quoted("FileVersion", "1.0"));
    w.Line("*LanguageVersion: English");
    w.Line("*LanguageEncoding: ISOLatin1");
    w.Line(Quoted("PCFileName", Narrow(PrinterDescriptionFileName(info.szModelName))));
    w.Line(Quoted("Manufacturer", maker));
    w.Line(Quoted("Product", "(" + name + ")"));
    w.Line(Quoted("ModelName", name));
    w.Line(Quoted("ShortNickName", shortName));
    w.Line(Quoted("NickName", name));
    w.Line(Quoted("PSVersion", "(3010.000) 0"));
    w.Line(Quoted("LanguageLevel", "3"));
    // Colour is assumed unless the model is flagged as monochrome.
    const bool colour = !(info.dwCaps & Cap::Monochrome);
    w.Line(std::string("*ColorDevice: ") + (colour ? "True" : "False"));
    w.Line(std::string("*DefaultColorSpace: ") + (colour ? "CMYK" : "Gray"));
    w.Line("*FileSystem: False");
    if (info.wPPM)
        w.Line(Quoted("Throughput", std::to_string(info.wPPM)));
    w.Line("*LandscapeOrientation: Plus90");
    w.Line("*TTRasterizer: Type42");

    std::string defaultPaper;
    std::vector<Paper> paperList = Papers(model, papers, &defaultPaper, &w);
    if (paperList.empty()) {
        // A description needs a paper: the model's list gave none that can be described.
        w.Note(L"no paper of the model can be described: A4 is written instead");
        // Written in whole points, with the entire sheet as its printable area.
        paperList.push_back({{"A4", "A4", "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"}, "595 842",
                             "0 0 595 842"});
        defaultPaper = "A4";
    }
    // Page size and page region offer the same options, so the same default keyword is valid for
    // both groups and for the two tables that follow.
    std::vector<Option> pageSizes;
    for (const Paper& p : paperList)
        pageSizes.push_back(p.option);
    w.PickOne("PageSize", "Page Size", pageSizes, defaultPaper, 10);
    w.PickOne("PageRegion", "Page Region", pageSizes, defaultPaper, 10);
    w.Line("*DefaultImageableArea: " + defaultPaper);
    for (const Paper& p : paperList)
        w.Line("*ImageableArea " + p.option.keyword + "/" + p.option.translation + ": \"" + p.imageable + "\"");
    w.Line("*DefaultPaperDimension: " + defaultPaper);
    for (const Paper& p : paperList)
        w.Line("*PaperDimension " + p.option.keyword + "/" + p.option.translation + ": \"" + p.dimension + "\"");

    std::string defaultSource;
    // Sources fills defaultSource while the arguments are evaluated. PickOne holds a reference and
    // reads it only in its body, so it sees the filled value in whatever order the arguments run;
    // the media call relies on the same.
    w.PickOne("InputSlot", "Paper Source", Sources(info, names, &defaultSource, &w), defaultSource, 20);
    std::string defaultMedia;
    w.PickOne("MediaType", "Media Type", Media(model, names, &defaultMedia, &w), defaultMedia, 20);

    if (info.dwCaps & Cap::Duplex) {
        w.PickOne("Duplex", "Two-Sided Printing",
                  {{"None", "Off", "<</Duplex false>>setpagedevice"},
                   {"DuplexNoTumble", "Long Edge", "<</Duplex true/Tumble false>>setpagedevice"},
                   {"DuplexTumble", "Short Edge", "<</Duplex true/Tumble true>>setpagedevice"}},
                  "None", 30);
    }

    int defaultDpi = 600;
    std::vector<Option> resolutions;
    // Resolutions runs once, before the first pass of the loop, and replaces defaultDpi, which is
    // used after the loop.
    for (int dpi : Resolutions(model, &defaultDpi)) {
        const std::string n = std::to_string(dpi);
        resolutions.push_back({n + "dpi", n + " dpi", "<</HWResolution[" + n + " " + n + "]>>setpagedevice"});
    }
    w.PickOne("Resolution", "Resolution", resolutions, std::to_string(defaultDpi) + "dpi", 40);

    w.Line("*DefaultFont: Courier");
    for (const char* font : {"Courier", "Courier-Bold", "Helvetica", "Helvetica-Bold", "Times-Roman", "Times-Bold"})
        w.Line(std::string("*Font ") + font + ": Standard \"(001.000)\" Standard ROM");
    w.Line("*% End of the description");
    return out;
}

// The first word is dropped and the next one kept up to its space. A name without a space is used
// whole. A null name, or one with two spaces after the first word, leaves nothing and gives
// "QELT.PPD".
std::wstring PrinterDescriptionFileName(const wchar_t* driverName) {
    std::wstring name = driverName ? driverName : L"";
    size_t start = name.find(L' ');
    std::wstring part = start == std::wstring::npos ? name : name.substr(start + 1);
    std::wstring file;
    for (wchar_t c : part) {
        if (c == L' ')
            break;
        // Other characters are skipped without ending the name, and letters past the eighth are
        // ignored. Upper case is made by arithmetic on plain ASCII letters, so the locale has no
        // influence.
        if (((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9')) && file.size() < 8)
            file += static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - 32 : c);
    }
    return (file.empty() ? L"QELT" : file) + L".PPD";
}

}  // namespace qelt
