// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "command_line.h"

#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

namespace orvanta {

namespace {

// Reads the options, answers help and version, and turns a failure to open the display into one
// line and exit status 1. Each reading builds a fresh option set: a lenient one runs before any
// application object exists, a strict one can follow once the toolkit has removed its own options.
// The guard works apart from this, through a message handler and a list shared in globals: it
// holds messages back while it lives, and its destructor replays them through the earlier handler.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("この説明を表示して終了します。")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("バージョンを表示して終了します。")};
    QCommandLineOption newWindow{
        QStringLiteral("new-window"),
        QStringLiteral("動作中の Orvanta があっても、別のウィンドウで起動します。")};

    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Orvanta: 世界地図と九つの都市の時刻を表示する時計"));
        parser.addOptions({help, version, newWindow});
    }
};

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, bool strict)
{
    Parser p;
    CommandLine line;
    // parse() only reports a mistake through its result; process() would print and exit by itself.
    const bool parsed = p.parser.parse(arguments);
    line.help = p.parser.isSet(p.help);
    line.version = p.parser.isSet(p.version);
    line.newWindow = p.parser.isSet(p.newWindow);
    // Help and version outweigh mistakes: "--help --bogus" leaves the error empty even in a strict
    // reading.
    if (strict && !line.help && !line.version) {
        if (!parsed)
            line.error = p.parser.errorText();
        else if (!p.parser.positionalArguments().isEmpty())
            line.error = QStringLiteral("Unexpected argument '%1'.")
                             .arg(p.parser.positionalArguments().constFirst());
    }
    return line;
}

QString helpText()
{
    return Parser().parser.helpText();
}

QString versionText()
{
    return QStringLiteral("orvanta %1\n").arg(QStringLiteral(ORVANTA_VERSION));
}

std::optional<int> answerWithoutDisplay(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = readCommandLine(arguments, false);
    if (!line.help && !line.version)
        return std::nullopt;
    // Only for the answer: the usage line's program name and Qt's translated headings.
    QCoreApplication app(argc, argv);
    // Declared after the application object, so it is destroyed while that still exists.
    QTranslator qt;
    if (loadToolkitTranslation(qt, QLocale()))
        QCoreApplication::installTranslator(&qt);
    // Help wins when both options are given.
    print(stdout, line.help ? helpText() : versionText());
    return 0;
}

bool loadToolkitTranslation(QTranslator &translator, const QLocale &locale)
{
    // Tries the locale's names from the fullest to shorter ones, such as qtbase_ja_JP and then
    // qtbase_ja; false when none loads.
    return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString noDisplayMessage(const QByteArray &platform, const QByteArray &x11Display,
                         const QByteArray &waylandDisplay)
{
    const auto quoted = [](const QByteArray &name) {
        return QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(name));
    };
    // A platform other than xcb or Wayland is named first. Wayland is named when it was asked for
    // or is the only display set: with no platform, DISPLAY ":0" and WAYLAND_DISPLAY "wayland-0",
    // the line names ":0".
    QString what;
    if (!platform.isEmpty() && platform != "xcb" && !platform.startsWith("wayland"))
        what = QStringLiteral("the platform ") + quoted(platform);
    else if (platform.startsWith("wayland") || (x11Display.isEmpty() && !waylandDisplay.isEmpty()))
        what = QStringLiteral("the Wayland display ") + quoted(waylandDisplay);
    else if (!x11Display.isEmpty())
        what = QStringLiteral("the display ") + quoted(x11Display);
    else
        what = QStringLiteral("a display: DISPLAY is not set");
    return QStringLiteral("orvanta: cannot open %1\n").arg(what);
}

namespace {

QtMessageHandler g_previous = nullptr;
struct Held
{
    QtMsgType type;
    QString message;
    QByteArray file, function, category; // what the context points into
};
// One list serves the whole process, so only one guard may live at a time.
QList<Held> *g_held = nullptr;

void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        // The context's pointers need not outlive this call, so their strings are copied.
        Held h{type, message, context.file, context.function, context.category};
        g_held->append(h);
        return;
    }
    // Qt aborts right after this; end first, with the user's line and nothing else.
    print(stderr, noDisplayMessage(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                   qgetenv("WAYLAND_DISPLAY")));
    ::_exit(1);
}

} // namespace

NoDisplayGuard::NoDisplayGuard()
{
    // The list must exist before the handler that appends to it is installed.
    g_held = new QList<Held>;
    g_previous = qInstallMessageHandler(holdOrEnd);
}

NoDisplayGuard::~NoDisplayGuard()
{
    // This comes before the replay: otherwise qt_message_output() would call holdOrEnd() again and
    // append to the list being walked.
    qInstallMessageHandler(g_previous);
    for (Held &h : *g_held) {
        // The line number was not kept, so 0 is passed. Null arrays go back as null pointers,
        // since constData() would turn them into empty strings.
        const QMessageLogContext context(h.file.isNull() ? nullptr : h.file.constData(), 0,
                                         h.function.isNull() ? nullptr : h.function.constData(),
                                         h.category.isNull() ? nullptr : h.category.constData());
        qt_message_output(h.type, context, h.message);
    }
    delete g_held;
    g_held = nullptr;
}

} // namespace orvanta
