// The test person's background data: the compact header above the result viewer and
// the person block of the first printed page.
#include <cstdio>
#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "reports/page_setup.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "resources/ids_module.h"

namespace
{

// Draws the person's data in two layouts from the same record. DrawPersonHeader places label and
// value pairs side by side in three fixed rows, each HeaderField call returning the x from which
// the next field is spaced. DrawPersonPage stacks the fields under a picture, where each
// paragraph's returned y positions the next. Both format sex, age and date into local buffers
// before drawing.
constexpr int kNameId = kStringName, kSexId = kStringSex, kAgeId = kStringAge;
constexpr int kSzidId = kStringIdNumber, kLeaderId = kStringTestLeader, kOtherId = kStringOther;
constexpr int kDateId = kStringTestDate, kManId = kStringMale, kWomanId = kStringFemale;
constexpr int kHeaderX = 22, kValueGap = 5, kFieldGap = 20;
constexpr int kPictureWidth = 413, kPictureHeight = 325;

// The sex as shown: "Mann" for 1, "Kvinne" for every other value.
const char* SexText(char* text)
{
    return PageString(gReportResult.person.SEX == 1 ? kManId : kWomanId, text);
}

void FormatDate(char* text, int size)
{
    const DayDate& d = gReportResult.person.PDDATE;
    // Day and month are zero-padded: day 3, month 7, year 2004 gives "03.07.2004".
    std::snprintf(text, (size_t)size, "%02d.%02d.%04d", d.day, d.month, d.year);
}

// Label `id` with its colon at x in the label font, then `value` 5 units after it in the
// value font. Returns the x where the value ends.
int HeaderField(HDC dc, int x, int y, int id, const char* value, HFONT label, HFONT bold)
{
    char text[kPageTextBytes];
    PageString(id, text);
    // The bound leaves space for the terminating NUL, so a label that already fills the buffer
    // simply gets no colon.
    std::strncat(text, ":", sizeof text - std::strlen(text) - 1);
    SelectObject(dc, label);
    TextLeft(dc, x, y, text);
    // The label must be measured before the bold font is selected, since TextWidth uses the
    // current font. With x 22 and a label 40 wide, the value starts at 67.
    x += TextWidth(dc, text) + kValueGap;
    SelectObject(dc, bold);
    TextLeft(dc, x, y, value);
    return x + TextWidth(dc, value);
}

} // namespace

void DrawPersonHeader(HDC dc)
{
    const PersonRecord& p = gReportResult.person;
    ScopedGdiObject label(MakeArialFont(15, FW_NORMAL));
    ScopedGdiObject bold(MakeArialFont(15, FW_BOLD));
    ScopedSelectObject font(dc, label.object);
    // Read while the label font is selected. Each row starts tmH + 3 below the previous one: a
    // height of 15 gives rows at 30, 48 and 66.
    const int tmH = TextHeight(dc);
    char sex[kPageTextBytes];
    char age[16];
    char date[32];
    std::snprintf(age, sizeof age, "%d", (int)p.AGE);
    FormatDate(date, (int)sizeof date);

    HeaderField(dc, kHeaderX, 30, kNameId, p.NAME, label.object, bold.object);
    // Sex, age and date share this row, so a longer value shifts the fields after it to the right.
    int x = HeaderField(dc, kHeaderX, tmH + 33, kSexId, SexText(sex), label.object, bold.object);
    x = HeaderField(dc, x + kFieldGap, tmH + 33, kAgeId, age, label.object, bold.object);
    HeaderField(dc, x + kFieldGap, tmH + 33, kDateId, date, label.object, bold.object);
    HeaderField(dc, kHeaderX, 2 * tmH + 36, kOtherId, p.OTHER, label.object, bold.object);
}

int DrawPersonPage(HDC dc, int y, int left, int right, int printing)
{
    const PersonRecord& p = gReportResult.person;
    // The face follows `printing` here, whereas MakePageFont asks the device context.
    auto font = [&](int height, int weight) {
        return MakeReportFont({printing == 0 ? "Arial" : "Times New Roman", height, weight, 0,
                               VARIABLE_PITCH | FF_ROMAN, OUT_TT_PRECIS, 0});
    };
    ScopedGdiObject label(font(12, FW_NORMAL));
    ScopedGdiObject value(font(16, FW_BOLD));
    ScopedSelectObject selected(dc, label.object);
    const COLORREF oldColour = SetTextColor(dc, kColourBlack);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const int origin = y;

    DrawBitmapStretched(dc, left + 120, y, kPictureWidth, kPictureHeight, kBitmapPersonPicture);

    char sex[kPageTextBytes];
    char age[16];
    char date[32];
    std::snprintf(age, sizeof age, "%d", (int)p.AGE);
    FormatDate(date, (int)sizeof date);
    struct Field {
        int labelId;
        const char* value;
    };
    // The table holds pointers, not copies, so the sex, age and date buffers must stay alive and
    // unchanged until the loop ends. That is why labels are loaded into the separate `text`.
    const Field fields[] = {
        {kNameId, p.NAME},         {kSzidId, p.SZID},   {kSexId, SexText(sex)}, {kAgeId, age},
        {kLeaderId, p.TESTLEADER}, {kOtherId, p.OTHER}, {kDateId, date},
    };
    const int x = left + 100;
    char text[kPageTextBytes];
    // The picture is 325 high, so the first label starts 125 below its lower edge.
    int rowY = y + 450;
    for (const Field& field : fields) {
        SelectObject(dc, label.object);
        rowY = LayoutParagraph(dc, rowY, PageString(field.labelId, text), x, right, 1, 0);
        SelectObject(dc, value.object);
        // Long values wrap at `right`, and the returned y moves the later fields down to make
        // room.
        rowY = LayoutParagraph(dc, rowY, field.value, x, right, 1, 0) + 4;
    }
    rowY -= 4; // the gap belongs between fields, not after the last

    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    return PageResult(dc, origin, rowY);
}
