// Registers the embedded directory font for one test and takes it away again, so that tests
// of the installation find the face unknown whatever ran before them.
#pragma once

#include <QFontDatabase>

#include "ui/skin/directory_font.h"

namespace quillmar::skin {

struct RegisteredFont {
    int id = directoryFontKnown() ? -1 : QFontDatabase::addApplicationFontFromData(directoryFontData());
    RegisteredFont() = default;
    RegisteredFont(const RegisteredFont&) = delete;
    RegisteredFont& operator=(const RegisteredFont&) = delete;
    ~RegisteredFont() {
        if (id >= 0) QFontDatabase::removeApplicationFont(id);
    }
};

}  // namespace quillmar::skin
