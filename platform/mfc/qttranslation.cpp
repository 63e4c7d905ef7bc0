// Qt's stock dialogs and menus (the file, colour and font dialogs, an
// edit's right-button menu) speak the programs' language: Japanese, from
// Debian's translations of Qt (package qt6-translations-l10n). Every
// program of the system links this library, so the translation is
// installed once for each application object as it is made, before any of
// those dialogs can open. Without the package Qt keeps its English.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

void InstallQtsJapanese() {
  QCoreApplication* app = QCoreApplication::instance();
  // Owned by the application object: a test program that makes a second
  // one installs a second translator.
  auto* translator = new QTranslator(app);
  if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQtsJapanese)
