// SkinCaption: a caption on the skin in the C64 glyphs, drawn pixel for pixel as the skin's
// own lettering is (one glyph pixel per screen pixel, a shadow one pixel down and right), so
// a translated caption looks painted on. Printable ASCII only; others show as spaces.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillmar::skin {

class SkinCaption : public QWidget {
    Q_OBJECT
public:
    SkinCaption(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setColours(QColor ink, QColor shadow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor ink_{236, 234, 255};
    QColor shadow_{40, 30, 100};
};

}  // namespace quillmar::skin
