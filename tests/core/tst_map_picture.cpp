// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "map_picture.h"
#include "sample_pictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orvanta;
using namespace orvanta::testing;
using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestMapPicture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void load_data();
    void load();
    void shippedMaps();
    void paths();
};

// The loader reports nothing, not even on the console.
void TestMapPicture::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// Each row names what lies at the map's path. Kinds: "file" (the bytes), "dir", "fifo",
// "link" (a symlink to a file holding the bytes), "padded" (the bytes, then a hole up to
// 40 MiB, then an end-of-image marker), "fifo link", "device link", "missing".
void TestMapPicture::load_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("expected"); // invalid: nothing is returned

    const QByteArray good = goodJpeg();
    QTest::newRow("good") << u"file"_s << good << QSize(120, 80);
    QTest::newRow("symlink to good") << u"link"_s << good << QSize(120, 80);
    QTest::newRow("empty") << u"file"_s << QByteArray() << QSize();
    QTest::newRow("truncated") << u"file"_s << good.left(good.size() / 2) << QSize();
    QTest::newRow("end marker only lost") << u"file"_s << good.chopped(2) << QSize();
    QTest::newRow("text") << u"file"_s << "not a picture\n"_ba << QSize();
    QTest::newRow("png named jpg") << u"file"_s << png() << QSize();
    QTest::newRow("jpeg start, garbage after")
        << u"file"_s << good.left(40) + QByteArray(4000, 'x') + "\xFF\xD9"_ba << QSize();
    QTest::newRow("claims 60000 x 60000") << u"file"_s << jpegClaiming(60000, 60000) << QSize();
    // Under Qt's own allocation limit, but a quarter of a gigabyte for a map.
    QTest::newRow("claims 8000 x 8000") << u"file"_s << jpegClaiming(8000, 8000) << QSize();
    QTest::newRow("claims 0 x 0") << u"file"_s << jpegClaiming(0, 0) << QSize();
    // A real picture, but a file too large to read into memory.
    QTest::newRow("padded to 40 MiB") << u"padded"_s << good << QSize();
    QTest::newRow("directory") << u"dir"_s << QByteArray() << QSize();
    QTest::newRow("fifo") << u"fifo"_s << QByteArray() << QSize();
    QTest::newRow("symlink to fifo") << u"fifo link"_s << QByteArray() << QSize();
    QTest::newRow("symlink to a device") << u"device link"_s << QByteArray() << QSize();
    QTest::newRow("missing") << u"missing"_s << QByteArray() << QSize();
}

void TestMapPicture::load()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"map1.jpg"_s);
    const QString target = dir.filePath(u"target"_s);
    if (kind == "file"_L1) {
        writeFile(path, bytes);
    } else if (kind == "link"_L1) {
        writeFile(target, bytes);
        QVERIFY(QFile::link(target, path));
    } else if (kind == "padded"_L1) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(bytes) == bytes.size() && file.seek(40 * 1024 * 1024));
        QCOMPARE(file.write("\xFF\xD9"), 2);
    } else if (kind == "device link"_L1) {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (kind == "dir"_L1) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind.startsWith("fifo"_L1)) {
        const QString fifo = kind == "fifo"_L1 ? path : target;
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (fifo != path)
            QVERIFY(QFile::link(target, path));
    }

    // Opening a FIFO for reading would wait for a writer forever: a hang here fails the
    // test by CTest's time-out, and the bound below names the fault sooner.
    QElapsedTimer timer;
    timer.start();
    const std::optional<QImage> image = map_picture::load(path);
    QVERIFY2(timer.elapsed() < 5000, "the loader waited on the file");

    QCOMPARE(image.has_value(), expected.isValid());
    if (image) {
        QCOMPARE(image->size(), expected);
        // Decoded, not just sized: the middle of the drawn ellipse is yellow.
        const QColor centre = image->pixelColor(60, 35);
        QVERIFY2(centre.red() > 200 && centre.green() > 200 && centre.blue() < 80,
                 qPrintable(centre.name()));
    }
}

// The build writes the four maps into the data folder before the tests run; the path
// function must find them from this test's folder, one level below the build root as bin/.
void TestMapPicture::shippedMaps()
{
    for (int m = 1; m <= map_picture::kMapCount; ++m) {
        const std::optional<QImage> image = map_picture::load(map_picture::path(m));
        QVERIFY2(image.has_value(), qPrintable(map_picture::path(m)));
        QCOMPARE(image->size(), QSize(865, 500));
    }
}

void TestMapPicture::paths()
{
    QCOMPARE(QFileInfo(map_picture::path(3)).fileName(), u"map3.jpg"_s);
    QVERIFY(map_picture::path(0).isEmpty());
    QVERIFY(map_picture::path(5).isEmpty());
    QVERIFY(!map_picture::load(map_picture::path(0)).has_value());
}

QTEST_GUILESS_MAIN(TestMapPicture)
#include "tst_map_picture.moc"
