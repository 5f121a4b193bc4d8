# Qt's own texts in Russian (buttons of standard dialogs, context menus of
# text fields), compiled with this machine's lrelease (qt6-l10n-tools).
source_package=qt6-translations
build_recipe() {
  local source=$1 prefix=$2
  mkdir -p "$prefix/translations"
  /usr/lib/qt6/bin/lrelease -silent "$source/translations/qtbase_ru.ts" -qm "$prefix/translations/qtbase_ru.qm"
}
