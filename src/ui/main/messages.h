// The window's messages in the user's language: English by default, German from the catalog
// when the locale is German. Loaded once at start-up.
#pragma once

#include <memory>

#include <QLocale>
#include <QString>

class QTranslator;

namespace quillmar::ui {

// Installs the program's catalog for `locale` on the application; returns it (null when the
// locale has none: English needs no catalog). Keep it while the application lives.
std::unique_ptr<QTranslator> installTranslations(const QLocale& locale);

QString cannotCreateFileMessage(const QString& file);
QString cannotOpenFileMessage(const QString& file);
QString notAnIntegerMessage(const QString& text);

}  // namespace quillmar::ui
