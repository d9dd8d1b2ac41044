// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The face chosen for the design's Gothic under the locales our users and their machines
// run. The font list names a face in the user's language, and fontconfig reads the locale
// once per process, so each locale is tried in a fresh run of this program.

#include "japanese_fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

using namespace orvanta;
using namespace Qt::StringLiterals;

namespace {

constexpr char kReportFace[] = "--report-face";

// The child's side: the face chosen, the face the design name resolves to, and whether it
// sets narrow letters and katakana narrower than wide ones, one per line.
int reportFace()
{
    const QString chosen = installJapaneseFonts();
    const QFont design = designFont(12, false);
    const QFontMetrics metrics(design);
    const bool proportional =
        metrics.horizontalAdvance(u"iiii"_s) < metrics.horizontalAdvance(u"WWWW"_s) &&
        metrics.horizontalAdvance(u"リリリリ"_s) < metrics.horizontalAdvance(u"ムムムム"_s);
    QTextStream out(stdout);
    out << chosen << '\n'
        << QFontInfo(design).family() << '\n'
        << QFontInfo(QGuiApplication::font()).family() << '\n'
        << (proportional ? "proportional" : "fixed pitch") << '\n';
    return 0;
}

} // namespace

class TestJapaneseFonts : public QObject
{
    Q_OBJECT

private slots:
    void faceUnderLocale_data();
    void faceUnderLocale();
};

void TestJapaneseFonts::faceUnderLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("face"); // as the font list names it under that locale

    QTest::newRow("ja_JP: the Japanese name") << u"ja_JP.UTF-8"_s << u"IPA Pゴシック"_s;
    QTest::newRow("en_US") << u"en_US.UTF-8"_s << u"IPAPGothic"_s;
    // A Chinese locale must not lead to a Chinese face or the fixed-pitch fallback.
    QTest::newRow("zh_CN") << u"zh_CN.UTF-8"_s << u"IPAPGothic"_s;
    QTest::newRow("C") << u"C.UTF-8"_s << u"IPAPGothic"_s;
}

void TestJapaneseFonts::faceUnderLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, face);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"LC_ALL", "LANG", "LC_CTYPE", "LC_MESSAGES"})
        env.insert(QString::fromLatin1(variable), locale);
    env.remove(u"FC_LANG"_s);
    env.remove(u"LANGUAGE"_s);
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kReportFace)});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    QCOMPARE(lines.size(), 5); // four lines and the empty rest
    QCOMPARE(lines[0], face);
    // Every window's boxes ask for the design face, labels and buttons take the default font.
    QCOMPARE(lines[1], face);
    QCOMPARE(lines[2], face);
    QCOMPARE(lines[3], u"proportional"_s);
}

int main(int argc, char *argv[])
{
    const bool child = argc == 2 && qstrcmp(argv[1], kReportFace) == 0;
    QGuiApplication app(argc, argv);
    if (child)
        return reportFace();
    TestJapaneseFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_japanese_fonts.moc"
