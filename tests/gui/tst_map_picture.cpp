// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "map_picture_internal.h"

#include "design.h"
#include "sample_pictures.h"

#include <QDateTime>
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
    void sharpPartner_data();
    void sharpPartner();
    void sharpPartnerIsAFifo();
    void loaderDecodesEachFileOnce();
    void prefetchedPictureIsTheFileAsItLies_data();
    void prefetchedPictureIsTheFileAsItLies();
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
    // What cameras and editors leave after the end marker; the decoder stops at the marker.
    QTest::newRow("two bytes after the end") << u"file"_s << good + "\0\0"_ba << QSize(120, 80);
    QTest::newRow("a kilobyte after the end")
        << u"file"_s << good + QByteArray(1024, '\xFF') << QSize(120, 80);
    QTest::newRow("another picture after the end")
        << u"file"_s << good + goodJpeg(QSize(30, 20)) << QSize(120, 80);
    // A cut-off picture is refused even when something after the cut looks like an end.
    QTest::newRow("truncated, padding after")
        << u"file"_s << good.left(good.size() / 2) + QByteArray(64, '\0') << QSize();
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

// Rows: what lies beside a 120 x 80 map1.jpg as map1@2x.jpg, the screen's ratio, and which
// picture is shown: "1x", "2x" or "none". The sharp one is told apart by its sea colour.
void TestMapPicture::sharpPartner_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("sharp");    // empty: no such file
    QTest::addColumn<int>("sharpAgeSeconds"); // how much older than map1.jpg; negative: newer
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("shown");

    const QByteArray plain = goodJpeg();
    const QByteArray sharp = goodJpeg(QSize(240, 160), Qt::white);
    QTest::newRow("1x screen") << plain << sharp << -60 << 1.0 << u"1x"_s;
    QTest::newRow("1.25") << plain << sharp << -60 << 1.25 << u"1x"_s;
    QTest::newRow("1.5") << plain << sharp << -60 << 1.5 << u"2x"_s;
    QTest::newRow("1.75") << plain << sharp << -60 << 1.75 << u"2x"_s;
    QTest::newRow("2x screen") << plain << sharp << -60 << 2.0 << u"2x"_s;
    QTest::newRow("3x screen") << plain << sharp << -60 << 3.0 << u"2x"_s;
    QTest::newRow("same age") << plain << sharp << 0 << 2.0 << u"2x"_s;
    QTest::newRow("bytes after its end") << plain << sharp + "\0\0"_ba << -60 << 2.0 << u"2x"_s;
    QTest::newRow("no 2x file") << plain << QByteArray() << 0 << 2.0 << u"1x"_s;
    // A user's own map1.jpg, copied over the shipped one, wins over the older shipped 2x.
    QTest::newRow("1x newer") << plain << sharp << 60 << 2.0 << u"1x"_s;
    QTest::newRow("not twice the size")
        << plain << goodJpeg(QSize(240, 161), Qt::white) << -60 << 2.0 << u"1x"_s;
    QTest::newRow("same size") << plain << goodJpeg(QSize(120, 80), Qt::white) << -60 << 2.0
                               << u"1x"_s;
    QTest::newRow("2x truncated") << plain << sharp.left(sharp.size() / 2) << -60 << 2.0 << u"1x"_s;
    QTest::newRow("2x not a jpeg") << plain << png() << -60 << 2.0 << u"1x"_s;
    // The 1x file says whether there is a map at all; its 2x partner only sharpens it.
    QTest::newRow("1x missing") << QByteArray() << sharp << 0 << 2.0 << u"none"_s;
    QTest::newRow("1x truncated") << plain.left(plain.size() / 2) << sharp << -60 << 2.0
                                  << u"none"_s;
}

void TestMapPicture::sharpPartner()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, sharp);
    QFETCH(int, sharpAgeSeconds);
    QFETCH(qreal, ratio);
    QFETCH(QString, shown);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"map1.jpg"_s);
    QCOMPARE(map_picture::sharpPath(path), dir.filePath(u"map1@2x.jpg"_s));
    const QDateTime now = QDateTime::currentDateTime();
    if (!plain.isEmpty()) {
        writeFile(path, plain);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now, QFileDevice::FileModificationTime));
    }
    if (!sharp.isEmpty()) {
        writeFile(map_picture::sharpPath(path), sharp);
        QFile file(map_picture::sharpPath(path));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now.addSecs(-sharpAgeSeconds), QFileDevice::FileModificationTime));
    }

    map_picture::Loader loader;
    const std::optional<QImage> image = loader.loadIfChanged(path, ratio);
    QCOMPARE(image.has_value(), shown != "none"_L1);
    if (!image)
        return;
    const bool isSharp = shown == "2x"_L1;
    // The sharp picture on a screen between 1.5 and 2 comes at the screen's own pixels.
    const qreal pictureRatio = isSharp ? std::min(ratio, 2.0) : 1.0;
    QCOMPARE(image->devicePixelRatio(), pictureRatio);
    QCOMPARE(image->size(), (QSizeF(120, 80) * pictureRatio).toSize());
    // Laid out at the 1x size either way.
    QCOMPARE(image->deviceIndependentSize().toSize(), QSize(120, 80));
    const QColor corner = image->pixelColor(2, 2);
    QCOMPARE(corner.blue() > 230 && corner.red() > 230, isSharp);
}

// A FIFO in the sharp partner's place is passed over as any unusable file is, without
// waiting for a writer: the 1x picture shows.
void TestMapPicture::sharpPartnerIsAFifo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"map1.jpg"_s);
    writeFile(path, goodJpeg());
    QCOMPARE(::mkfifo(QFile::encodeName(map_picture::sharpPath(path)).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    map_picture::Loader loader;
    const std::optional<QImage> image = loader.loadIfChanged(path, 2.0);
    QVERIFY2(timer.elapsed() < 5000, "the loader waited on the FIFO");
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(120, 80));
}

// The restore and the dialog's load step both ask for the stored map: the second asking
// decodes nothing. A file replaced in place, with a new size or modification time, is read
// anew, and so is the other file when the screen's density changes.
void TestMapPicture::loaderDecodesEachFileOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString one = dir.filePath(u"map1.jpg"_s);
    const QString two = dir.filePath(u"map2.jpg"_s);
    writeFile(one, goodJpeg());
    writeFile(two, goodJpeg(QSize(120, 80), Qt::green));
    writeFile(map_picture::sharpPath(one), goodJpeg(QSize(240, 160)));

    map_picture::Loader loader;
    const int before = map_picture::decodeCount();
    const auto decodesSince = [&] { return map_picture::decodeCount() - before; };
    QVERIFY(loader.loadIfChanged(one, 1.0));
    QVERIFY(!loader.loadIfChanged(one, 1.0));
    QVERIFY(!loader.loadIfChanged(one, 1.25));
    QCOMPARE(decodesSince(), 1);

    QVERIFY(loader.loadIfChanged(one, 2.0)); // the sharp partner
    QVERIFY(!loader.loadIfChanged(one, 2.0));
    QVERIFY(loader.loadIfChanged(one, 1.0));
    QCOMPARE(decodesSince(), 3);

    QVERIFY(loader.loadIfChanged(two, 1.0));
    QVERIFY(loader.loadIfChanged(one, 1.0)); // only the last file handed out is remembered
    QCOMPARE(decodesSince(), 5);

    // Rewritten with the same bytes but a new time: read anew.
    QFile file(one);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(loader.loadIfChanged(one, 1.0));
    // A file that can no longer be read hands out nothing, and the caller keeps its picture.
    QVERIFY(QFile::remove(one));
    QVERIFY(!loader.loadIfChanged(one, 1.0));
    QCOMPARE(decodesSince(), 6);
}

void TestMapPicture::prefetchedPictureIsTheFileAsItLies_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<qreal>("askedRatio");
    QTest::addColumn<int>("decodes");
    QTest::newRow("unchanged: taken, decoded once") << false << 1.0 << 1;
    QTest::newRow("replaced after the prefetch: read anew") << true << 1.0 << 2;
    QTest::newRow("asked for another screen: read anew") << false << 2.0 << 2;
}

void TestMapPicture::prefetchedPictureIsTheFileAsItLies()
{
    QFETCH(bool, replaced);
    QFETCH(qreal, askedRatio);
    QFETCH(int, decodes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString one = dir.filePath(u"map1.jpg"_s);
    writeFile(one, goodJpeg(QSize(120, 80), Qt::red));
    writeFile(map_picture::sharpPath(one), goodJpeg(QSize(240, 160), Qt::red));

    map_picture::Loader loader;
    const int before = map_picture::decodeCount();
    loader.prefetch(one, 1.0);
    // The count rises as the decode begins, after the file has been read.
    QTRY_COMPARE(map_picture::decodeCount() - before, 1);
    if (replaced) {
        writeFile(one, goodJpeg(QSize(120, 80), Qt::blue));
        QFile file(one);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
    }
    const std::optional<QImage> shown = loader.loadIfChanged(one, askedRatio);
    QVERIFY(shown.has_value());
    QCOMPARE(map_picture::decodeCount() - before, decodes);
    const std::optional<QImage> expected =
        map_picture::load(askedRatio == 1.0 ? one : map_picture::sharpPath(one));
    QVERIFY(expected.has_value());
    QCOMPARE(shown->size(), expected->size());
    QCOMPARE(shown->pixel(shown->rect().center()), expected->pixel(expected->rect().center()));
}

// The build writes the four maps into the data folder before the tests run; the path
// function must find them from this test's folder, one level below the build root as bin/.
void TestMapPicture::shippedMaps()
{
    for (int m = 1; m <= kMapCount; ++m) {
        const std::optional<QImage> image = map_picture::load(map_picture::path(m));
        QVERIFY2(image.has_value(), qPrintable(map_picture::path(m)));
        QCOMPARE(image->size(), QSize(865, 500));
        map_picture::Loader loader;
        const std::optional<QImage> sharp = loader.loadIfChanged(map_picture::path(m), 2.0);
        QVERIFY2(sharp.has_value(), qPrintable(map_picture::sharpPath(map_picture::path(m))));
        QCOMPARE(sharp->size(), QSize(1730, 1000));
        QCOMPARE(sharp->devicePixelRatio(), 2.0);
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
