/*
 * Checks Font and MemoryDC against a fake text backend instead of a real GDI. Converting a Font to
 * void* builds a GDI font from its public logfont and keeps it until Release, a new face name or
 * destruction; FakeText counts the resulting create and delete calls. Each test makes its FakeText
 * before the objects under test, because the fake unregisters itself when destroyed and has to
 * outlive them.
 */
#include "display/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/memory_dc.h"
#include "platform/text/gdi.h"
#include "tests/support/log_capture.h"

namespace {

// Counts the calls the owners make and hands out distinct fake handles.
class FakeText : public platform::TextBackend {
public:
    FakeText() { platform::set_text_backend(this); }
    ~FakeText() override { platform::set_text_backend(nullptr); }

    HFONT CreateFontIndirect(const LOGFONTA& font) override {
        // Recorded before the failure check, so a refused attempt counts as a creation too.
        created.push_back(font);
        if (fail) return nullptr;
        // The addresses only serve as non-null handles. They repeat after eight fonts: the first
        // gets handles[1], the eighth handles[0].
        return reinterpret_cast<HFONT>(&handles[created.size() % 8]);
    }
    bool DeleteObject(HGDIOBJ) override {
        ++deleted;
        return true;
    }
    HDC CreateCompatibleDC(HDC) override {
        return fail ? nullptr : reinterpret_cast<HDC>(&handles[0]);
    }
    bool DeleteDC(HDC) override {
        ++dcs_deleted;
        return true;
    }
    HGDIOBJ SelectObject(HDC, HGDIOBJ) override { return nullptr; }
    bool GetTextMetrics(HDC, TEXTMETRICA*) override { return false; }
    DWORD GetGlyphOutline(HDC, UINT, UINT, GLYPHMETRICS*, DWORD, void*, const MAT2*) override {
        return GDI_ERROR;
    }
    DWORD LastError() override { return 0x55; }

    std::vector<LOGFONTA> created;
    int deleted = 0;
    int dcs_deleted = 0;
    bool fail = false;
    char handles[8] = {};
};

TEST(Font, BuildsItsGdiFontOnceUntilReleased) {
    FakeText text;
    {
        Font font;
        LOGFONTA zero{};
        EXPECT_EQ(std::memcmp(&font.logfont, &zero, sizeof zero), 0);
        font.logfont.lfHeight = -24;
        void* first = font;
        void* second = font;
        EXPECT_EQ(first, second);
        ASSERT_EQ(text.created.size(), 1u);
        EXPECT_EQ(text.created[0].lfHeight, -24);
        font.Release();
        EXPECT_EQ(text.deleted, 1);
        // Changed after Release, so the next conversion has to build a second font from the new
        // value.
        font.logfont.lfEscapement = 2700;
        (void)static_cast<void*>(font);
        ASSERT_EQ(text.created.size(), 2u);
        EXPECT_EQ(text.created[1].lfEscapement, 2700);
    }
    EXPECT_EQ(text.deleted, 2);  // the destructor let go of the second
}

TEST(Font, SetFaceKeepsWholeCharactersAndOnlyChangesOnANewName) {
    FakeText text;
    struct Case {
        std::string name;
        std::string kept;
    };
    // lfFaceName has 32 bytes with its terminator, which leaves 31 for the name. A two-byte
    // character starting at byte 29 just fits (29 + 2 = 31); one starting at byte 30 would lose
    // its second byte, so it is dropped whole and 30 bytes remain.
    const std::string a40(40, 'a');
    const std::string lead_at_30 =
        std::string(30, 'b') + "\x82\xA0" + "c";  // あ across bytes 30-31
    const std::string lead_at_29 = std::string(29, 'b') + "\x82\xA0" + "c";  // あ at bytes 29-30
    const Case cases[] = {
        {"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E",
         "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E"},
        {a40, std::string(31, 'a')},
        {lead_at_30, std::string(30, 'b')},
        {lead_at_29, std::string(29, 'b') + "\x82\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        Font font;
        (void)static_cast<void*>(font);
        font.SetFace(c.name.c_str());
        EXPECT_EQ(std::string(font.logfont.lfFaceName), c.kept);
        EXPECT_EQ(font.logfont.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(text.deleted, 1);  // the old GDI font went
        text.deleted = 0;
        // The same name again: nothing changes, not even a charset set by hand.
        (void)static_cast<void*>(font);
        // Serves as a marker: a SetFace that did its work again would put DEFAULT_CHARSET back.
        font.logfont.lfCharSet = SHIFTJIS_CHARSET;
        size_t made = text.created.size();
        font.SetFace(c.name.c_str());
        EXPECT_EQ(font.logfont.lfCharSet, SHIFTJIS_CHARSET);
        (void)static_cast<void*>(font);
        EXPECT_EQ(text.created.size(), made);
        EXPECT_EQ(text.deleted, 0);
        // Releasing before the counter is cleared leaves the destructor nothing to delete, so the
        // next case starts from zero.
        font.Release();
        text.deleted = 0;
    }
}

TEST(Font, FailuresRaise) {
    FakeText text;
    text.fail = true;
    test::LogCapture log;
    Font font;
    EXPECT_THROW((void)static_cast<void*>(font), std::runtime_error);
    // The 0x55 at the end is what FakeText::LastError returns.
    EXPECT_NE(log.last().find("windows error: Font::operator void *[182] 0x00000055"),
              std::string::npos)
        << log.last();
    EXPECT_THROW(MemoryDC dc, std::runtime_error);
    EXPECT_NE(log.last().find("windows error: MemoryDC::MemoryDC[200]"), std::string::npos)
        << log.last();
    // The constructor threw, so no destructor ran and no context may have been deleted.
    EXPECT_EQ(text.dcs_deleted, 0);
}

TEST(MemoryDC, DeletesItsContext) {
    FakeText text;
    {
        MemoryDC dc;
        EXPECT_NE(dc.dc, nullptr);
    }
    EXPECT_EQ(text.dcs_deleted, 1);
}

}  // namespace
