// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "japanese_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

namespace orvanta {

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
    // The system's default dialog font of the design: a 9 point Gothic.
    QFont base = QGuiApplication::font();
    base.setFamilies({chosen});
    base.setPointSize(9);
    QGuiApplication::setFont(base);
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
