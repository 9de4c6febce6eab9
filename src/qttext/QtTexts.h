// Hands the core its texts from Qt's translations.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "columns/SaveColumns.h"
#include "text/Texts.h"

class QCoreApplication;
class QTranslator;

namespace qttext {

// The translation context of the core's text table; the window definition
// has its own ("TfrmMain").
inline constexpr char kTextContext[] = "text";

// Picks the translation for the user's interface languages, installs it in
// the application, makes it the source of the core's text table and fills
// the table's counted words. Call once, after the application object exists
// and before any window does.
void InstallTranslations(QCoreApplication& app);

// The translation files for uiLanguages (best first, as QLocale::uiLanguages
// gives them) that exist in folders (searched in order for each name), in the
// order they are to be tried: for "ru-RU" pellomar_ru_RU.qm, then
// pellomar_ru.qm. The list ends at the first English language (or "C"),
// which the untranslated texts serve.
QStringList TranslationCandidates(const QStringList& uiLanguages, const QStringList& folders);

// The translation of text in context by the installed translators; the text
// itself where they have none. For ColumnTitle and ColumnTitles.
std::optional<std::u16string> TranslateText(const char* context, const char* text);

// The titles of the save columns in the installed translation, as the
// window's list shows them (they belong to the window's texts).
TColumnTitles ColumnTitles();

// A text source that looks each text up with QCoreApplication::translate in
// kTextContext, so that it follows whatever translators are installed. Its
// origin of a text is translator's file where translator has the text
// (InstallTranslations passes the one it installed).
std::unique_ptr<text::TTextSource> MakeTranslatedTextSource(const QTranslator* translator = nullptr);

}  // namespace qttext
