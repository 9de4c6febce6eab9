// The columns of the save list: one numbering for the sort, the texts, the
// window's model and the lister.
#pragma once

#include <array>

// The columns in display order.
enum TSaveColumn : int { scFile, scName, scChapter, scPlayTime, scDateTime, scWorld, scColumnCount };

// Gives text. Qt's lupdate takes calls of it for QT_TRANSLATE_NOOP, so that a
// text the core defines still reaches the translations of context.
constexpr const char* TranslatableText(const char* context, const char* text) { return (void)context, text; }

// The column titles, in the order of TSaveColumn. The lister prints them as
// they stand; the window shows them translated in its own context.
inline constexpr std::array<const char*, scColumnCount> kSaveColumnTitles = {
    TranslatableText("TfrmMain", "File"),     TranslatableText("TfrmMain", "Name"),
    TranslatableText("TfrmMain", "Chapter"),  TranslatableText("TfrmMain", "PlayTime"),
    TranslatableText("TfrmMain", "DateTime"), TranslatableText("TfrmMain", "World"),
};
