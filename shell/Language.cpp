// Choosing the interface's language and installing its translators.
#include "Language.h"

#include <memory>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include "AppPaths.h"
#include "Settings.h"

namespace kvirta {
namespace {

struct Translators {
    Language Current = Language::Russian;
    std::unique_ptr<QTranslator> Program;
    std::unique_ptr<QTranslator> Qt;
};

Translators& Installed() {
    static Translators translators;
    return translators;
}

// A translator loaded from `file` in `dir`, or nothing when there is no such file.
std::unique_ptr<QTranslator> Load(const QString& file, const QString& dir) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, dir))
        return nullptr;
    return translator;
}

void Replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> next) {
    if (slot)
        QCoreApplication::removeTranslator(slot.get());
    slot = std::move(next);
    if (slot)
        QCoreApplication::installTranslator(slot.get());
}

} // namespace

QString LanguageCode(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("ru");
}

std::optional<Language> LanguageFromCode(const QString& code) {
    const QString lower = code.trimmed().toLower();
    if (lower == QLatin1String("en"))
        return Language::English;
    if (lower == QLatin1String("ru"))
        return Language::Russian;
    return std::nullopt;
}

Language LanguageOfLocale(const QString& locale) {
    // "en", "en_GB.UTF-8", "en_US@euro": the language is what comes before "_", "." or "@".
    const QString language = locale.section(QLatin1Char('_'), 0, 0)
                                 .section(QLatin1Char('.'), 0, 0)
                                 .section(QLatin1Char('@'), 0, 0);
    return language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0 ? Language::English
                                                                           : Language::Russian;
}

Language DesktopLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return LanguageOfLocale(value);
    }
    return Language::Russian;
}

Language StartupLanguage(const Settings& settings) {
    if (const auto chosen = LanguageFromCode(settings.ReadSetting(kLanguage)))
        return *chosen;
    return DesktopLanguage();
}

Language CurrentLanguage() {
    return Installed().Current;
}

void SetLanguage(Language language) {
    Translators& installed = Installed();
    installed.Current = language;
    const QString code = LanguageCode(language);
    // The Russian translation of the program holds the texts of the libraries it uses that
    // have none of their own (the editor's context menu).
    Replace(installed.Program, Load(QStringLiteral("kvirta_") + code, TranslationsDir()));
    // Qt's texts are English in the sources.
    Replace(installed.Qt, language == Language::English
                              ? nullptr
                              : Load(QStringLiteral("qtbase_") + code,
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
}

QString TranslationsDir() {
    return ApplicationDir() + QStringLiteral("/translations");
}

QString HelpDirOf(Language language) {
    const QString russian = ApplicationDir() + QStringLiteral("/Help");
    const QString english = russian + QStringLiteral("/en");
    return language == Language::English && QFileInfo(english).isDir() ? english : russian;
}

} // namespace kvirta
