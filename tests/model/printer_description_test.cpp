// The printer description written from a model read out of a folder of sample data: what it
// offers, and that a model with unwritable entries (a paper without size, names with characters
// the format reserves, a line too long) still gives a well-formed description with the reasons.
#include "model/printer_description.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/model_folder.h"
#include "tests/model/model_fixture.h"

namespace qelt {
namespace {

using test::DataSet;

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The option keywords of a main keyword ("*PageSize A4/A4: ..." gives "A4").
std::set<std::string> OptionsOf(const std::string& text, const std::string& key) {
    std::set<std::string> options;
    const std::regex line("^\\*" + key + " ([^/: ]+)[/:]");
    for (const std::string& l : LinesOf(text)) {
        std::smatch m;
        if (std::regex_search(l, m, line))
            options.insert(m[1]);
    }
    return options;
}

std::string DefaultOf(const std::string& text, const std::string& key) {
    std::smatch m;
    const std::regex line("\\*Default" + key + ": (\\S+)");
    return std::regex_search(text, m, line) ? std::string(m[1]) : std::string();
}

std::wstring Names(int id) {
    return L"Name " + std::to_wstring(id);
}

// Every line within the format's length, every option keyword of its characters, and each paper
// with its size, region, printable area and dimensions.
void ExpectWellFormed(const std::string& text) {
    for (const std::string& line : LinesOf(text)) {
        EXPECT_LE(line.size(), 255u) << line;
        for (char c : line)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
    }
    const std::set<std::string> sizes = OptionsOf(text, "PageSize");
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(OptionsOf(text, "PageRegion"), sizes);
    EXPECT_EQ(OptionsOf(text, "ImageableArea"), sizes);
    EXPECT_EQ(OptionsOf(text, "PaperDimension"), sizes);
    EXPECT_EQ(sizes.count(DefaultOf(text, "PageSize")), 1u);
    for (const std::string& keyword : sizes)
        EXPECT_TRUE(std::regex_match(keyword, std::regex("[A-Za-z0-9._-]{1,40}"))) << keyword;
}

TEST(PrinterDescription, OffersTheModelsPapersSourcesMediaDuplexAndResolutions) {
    DataSet data;
    struct Case {
        const wchar_t* driver;
        bool duplex;
        bool colour;
        const char* resolutions;
    } cases[] = {
        {test::kMono2410, false, false, "300dpi 600dpi"},
        {test::kColor4235, true, true, "1200dpi 300dpi 600dpi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.driver)));
        auto model = std::make_unique<FolderModel>();
        ASSERT_TRUE(ReadModelFromFolder(data.Path(L"").substr(0, data.Path(L"").size() - 1), c.driver, model.get()));
        PrinterDescription d = WritePrinterDescription(model->entry, model->papers, Names);
        ExpectWellFormed(d.text);
        const std::set<std::string> sizes = OptionsOf(d.text, "PageSize");
        for (const char* paper : {"A4", "Letter", "A5", "EnvDL"})
            EXPECT_EQ(sizes.count(paper), 1u) << paper;
        EXPECT_NE(d.text.find("*PaperDimension A4/A4: \"595.28 841.89\""), std::string::npos);
        EXPECT_NE(d.text.find("*PaperDimension Letter/Letter: \"612 792\""), std::string::npos);
        EXPECT_EQ(OptionsOf(d.text, "Duplex").size(), c.duplex ? 3u : 0u);
        EXPECT_NE(d.text.find(std::string("*ColorDevice: ") + (c.colour ? "True" : "False")), std::string::npos);
        std::string resolutions;
        for (const std::string& r : OptionsOf(d.text, "Resolution"))
            resolutions += (resolutions.empty() ? "" : " ") + r;
        EXPECT_EQ(resolutions, c.resolutions);
        EXPECT_FALSE(OptionsOf(d.text, "InputSlot").empty());
        EXPECT_FALSE(OptionsOf(d.text, "MediaType").empty());
        // Sizes the user chooses are not papers of the description.
        EXPECT_EQ(sizes.count("Paper256"), 0u);
        EXPECT_FALSE(d.notes.empty());
    }
}

TEST(PrinterDescription, UnwritableEntriesAreEscapedOrLeftOutWithTheirReason) {
    DataSet data;
    auto model = std::make_unique<FolderModel>();
    ASSERT_TRUE(ReadModelFromFolder(data.Path(L"").substr(0, data.Path(L"").size() - 1), test::kColor4235,
                                    model.get()));
    ASSERT_GE(model->papers.size(), 4u);
    const ModelInfo& info = model->entry.info;
    ASSERT_GE(info.paperCount, 4);
    // The model's first papers: one without size, one whose name the format cannot take as it is,
    // one whose line would be too long, and one with a nonstandard id and a reserved name.
    PaperRow& noSize = model->papers[info.paperList[0]];
    noSize.widthMm = noSize.lengthMm = noSize.width300 = noSize.length300 = 0;
    PaperRow& odd = model->papers[info.paperList[1]];
    odd.id = 200;
    wcscpy(odd.name, L"Pap:er \x00E4 \x20AC \"x\"");
    PaperRow& long_ = model->papers[info.paperList[2]];
    long_.id = 201;
    std::wstring longName(63, L'\x00FC');
    wcscpy(long_.name, longName.c_str());
    auto names = [](int id) { return id == 200 ? std::wstring(L"Tray: \"one\"") : Names(id); };
    PrinterDescription d = WritePrinterDescription(model->entry, model->papers, names);

    ExpectWellFormed(d.text);
    EXPECT_NE(d.text.find("/Pap<3A>er <E4> ? <22>x<22>:"), std::string::npos) << d.text;
    EXPECT_EQ(OptionsOf(d.text, "PageSize").count("Paper201"), 0u) << "a line over 255 bytes is left out";
    auto noted = [&](const std::wstring& part) {
        for (const std::wstring& n : d.notes)
            if (n.find(part) != std::wstring::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(noted(L"\" left out: it has no size"));
    EXPECT_TRUE(noted(L"paper 201 "));
}

TEST(PrinterDescription, FileNameIsTheModelPartOfTheDriverName) {
    EXPECT_EQ(PrinterDescriptionFileName(L"Varnelco VQ-4235C PCL5e"), L"VQ4235C.PPD");
    EXPECT_EQ(PrinterDescriptionFileName(L"Varnelco VQ-2410 PCL5e"), L"VQ2410.PPD");
    EXPECT_EQ(PrinterDescriptionFileName(L"Maker ABCDEFGHIJK"), L"ABCDEFGH.PPD");
    EXPECT_EQ(PrinterDescriptionFileName(L"Maker"), L"MAKER.PPD");
    EXPECT_EQ(PrinterDescriptionFileName(L""), L"QELT.PPD");
}

}  // namespace
}  // namespace qelt
