// tolvane-admin shows no windows. Its own MessageBox takes the place of the windowing
// layer's for every box the database layer shows, and keeps the text for the command's
// failure line; the answer is OK, the only button those boxes have.
#include "admin/admin.h"
#include "admin/messages.h"

#include "platform/seam.h"

namespace
{

struct AdminMessages {
    std::string text;
    int count;
};

AdminMessages gMessages;

} // namespace

int MessageBox(HWND, const char* text, const char*, UINT)
{
    gMessages.count++;
    if (text != nullptr && text[0] != '\0') {
        if (!gMessages.text.empty()) {
            gMessages.text.append(": ");
        }
        gMessages.text.append(text);
    }
    return IDOK;
}

std::string AdminTakeMessageText()
{
    std::string text;
    text.swap(gMessages.text);
    gMessages.count = 0;
    return text;
}

int AdminMessageCount()
{
    return gMessages.count;
}
