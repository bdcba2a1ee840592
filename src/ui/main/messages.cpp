#include "ui/main/messages.h"

#include <QCoreApplication>
#include <QTranslator>

namespace quillmar::ui {
namespace {

constexpr const char* kCatalogFolder = ":/quillmar/i18n";

}  // namespace

std::unique_ptr<QTranslator> installTranslations(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, "quillmar", "_", kCatalogFolder)) return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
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

}  // namespace quillmar::ui
