// The window's messages in the user's language: English by default, German from the catalog
// when the locale is German. Loaded once at start-up.
#pragma once

#include <memory>
#include <vector>

#include <QLocale>
#include <QString>

#include "core/common/failure.h"

class QTranslator;

namespace quillmar::ui {

// Installs the program's catalog for `locale` on the application, with Qt's own for the
// dialogs' standard buttons when the system has it; returns them (none when the locale has
// no catalog: English needs none). Keep them while the application lives.
std::vector<std::unique_ptr<QTranslator>> installTranslations(const QLocale& locale);

QString cannotCreateFileMessage(const QString& file);
QString cannotOpenFileMessage(const QString& file);
QString notAnIntegerMessage(const QString& text);
// A play time the runner does not take: "'-5' is not a number of seconds from 1 to 2147483".
QString notSecondsMessage(const QString& text);

// A failure as one line: notAnInteger as its sentence, any other as "PATH: DETAIL".
QString failureMessage(const Failure& failure);
// "MESSAGE (DETAIL)": a sentence that names the file, and why.
QString withReason(const QString& message, const Failure& failure);
// "PATH: not a regular file; the settings are neither read nor kept".
QString settingsIgnoredMessage(const Failure& failure);

}  // namespace quillmar::ui
