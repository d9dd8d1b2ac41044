// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "japanese_fonts.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>

namespace orvanta {

namespace {

void setApplicationFont(const QFont &font)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // The platform theme's fonts per widget class (labels, buttons, option buttons, group
        // boxes) win over an application font; QApplication's form drops them. A new style
        // (QApplication::setStyle) takes them from the theme again; a theme that changes its
        // font sets it after that, which brings the keeper below back in.
        QApplication::setFont(font);
    } else {
        QGuiApplication::setFont(font);
    }
}

// The windows are laid out in fixed twips for the design's font. A theme's font (qt6ct's,
// KDE's, GTK's) would cut their captions, and qt6ct sets its own once the event loop runs and
// again whenever its settings change: each time, the design's font is put back at once,
// before any window lays itself out with it. As a filter of the application object it sees
// every event of the program; all but one kind pass at the first compare.
class FontKeeper final : public QObject
{
public:
    explicit FontKeeper(QObject *application) : QObject(application)
    {
        application->installEventFilter(this);
    }

    void keep(const QFont &font)
    {
        m_font = font;
        setApplicationFont(font);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationFontChange && watched == parent() &&
            QGuiApplication::font() != m_font)
            setApplicationFont(m_font);
        return false;
    }

private:
    QFont m_font;
};

void keepApplicationFont(const QFont &font)
{
    // One for the application object, which owns it.
    static QPointer<FontKeeper> keeper;
    if (!keeper)
        keeper = new FontKeeper(QCoreApplication::instance());
    keeper->keep(font);
}

} // namespace

QString designFontFamily()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

QString installJapaneseFonts()
{
    // Proportional faces first: the design face is a proportional one, and a fixed-pitch face
    // sets digits and half-width katakana wide. The fixed-pitch faces still beat any face
    // without Japanese glyph forms.
    static const QStringList preferred = {
        QStringLiteral("IPAPGothic"),   QStringLiteral("Noto Sans CJK JP"),
        QStringLiteral("Noto Sans JP"), QStringLiteral("IPAexGothic"),
        QStringLiteral("TakaoPGothic"), QStringLiteral("VL PGothic"),
        QStringLiteral("IPAGothic"),    QStringLiteral("TakaoGothic"),
        QStringLiteral("VL Gothic"),
    };
    // The font list shows each face by its name in the user's language (「IPA Pゴシック」
    // under ja_JP); hasFamily also knows its other names, once the whole list has been read.
    (void)QFontDatabase::families();
    QString chosen;
    for (const QString &family : preferred) {
        if (QFontDatabase::hasFamily(family)) {
            chosen = QFontInfo(QFont(family)).family();
            break;
        }
    }
    if (chosen.isEmpty())
        return chosen;
    QFont::insertSubstitution(designFontFamily(), chosen);
    // The system's default dialog font of the design: a 9 point Gothic, and nothing of the
    // platform theme's font (its weight or slant) in it.
    QFont dialog;
    dialog.setFamilies({chosen});
    dialog.setPointSize(9);
    keepApplicationFont(dialog);
    return chosen;
}

QFont designFont(qreal pointSize, bool bold)
{
    QFont font(designFontFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace orvanta
