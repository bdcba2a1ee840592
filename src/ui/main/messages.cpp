/*
 * Installs the translators and builds the window's message lines from failures and typed values.
 * The sentences are looked up at each call under the context "Messages", so they come out in
 * English unless installTranslations has put a catalog in place before. Paths are decoded as file
 * names and details as local 8-bit text.
 */
#include "ui/main/messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/playlist/playlist_editing.h"

namespace quillmar::ui {
namespace {

constexpr const char* kCatalogFolder = ":/quillmar/i18n";

}  // namespace

// The application does not take ownership of a translator, and one that is destroyed is removed
// from it, so the returned vector is what keeps the translations working. Qt's catalog is tried
// only after the program's own has loaded, which avoids translated standard buttons under English
// texts.
std::vector<std::unique_ptr<QTranslator>> installTranslations(const QLocale& locale) {
    std::vector<std::unique_ptr<QTranslator>> installed;
    auto ours = std::make_unique<QTranslator>();
    if (!ours->load(locale, "quillmar", "_", kCatalogFolder)) return installed;
    QCoreApplication::installTranslator(ours.get());
    installed.push_back(std::move(ours));
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        installed.push_back(std::move(qt));
    }
    return installed;
}

QString cannotCreateFileMessage(const QString& file) {
    return QCoreApplication::translate("Messages", "Cannot create file %1").arg(file);
}

QString cannotOpenFileMessage(const QString& file) {
    return QCoreApplication::translate("Messages", "Cannot open file %1").arg(file);
}

QString notAnIntegerMessage(const QString& text) {
    return QCoreApplication::translate("Messages", "'%1' is not a valid integer value").arg(text);
}

// For notAnInteger the detail is the rejected text itself and is put into a sentence; for other
// kinds it is already the sentence. Without a path the prefix and its colon are dropped.
QString failureMessage(const Failure& failure) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(failure.path));
    const QString detail = QString::fromLocal8Bit(failure.detail);
    const QString sentence = failure.kind == FailureKind::notAnInteger ? notAnIntegerMessage(detail) : detail;
    return path.isEmpty() ? sentence : path + ": " + sentence;
}

QString withReason(const QString& message, const Failure& failure) {
    return failure.detail.empty() ? message : message + " (" + QString::fromLocal8Bit(failure.detail) + ")";
}

QString settingsIgnoredMessage(const Failure& failure) {
    return QCoreApplication::translate("Messages", "%1; the settings are neither read nor kept").arg(failureMessage(failure));
}

QString notSecondsMessage(const QString& text) {
    return QCoreApplication::translate("Messages", "'%1' is not a number of seconds from 1 to %2")
        .arg(text)
        .arg(playlist::kMaxSeconds);
}

}  // namespace quillmar::ui
