// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT

// The floor for the program's figures: what a bare Qt Widgets window with as many line edits
// as the main window (nine names, nine times, three popups of three lines) costs when they are
// updated once a second. It uses no project code, only the same texts, so that the same
// Japanese glyphs are loaded.
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <array>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orvanta floor"));
    window.resize(862, 546); // the main window's client area

    std::array<QLineEdit *, 27> edits{};
    for (int i = 0; i < 27; ++i) {
        auto *edit = new QLineEdit(&window);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        if (i < 18) // nine slots along the bottom: name above time
            edit->setGeometry(8 + (i % 9) * 88, i < 9 ? 502 : 520, 81, i < 9 ? 18 : 21);
        else // three popups of three lines over the map
            edit->setGeometry(48 + ((i - 18) / 3) * 312, 40 + ((i - 18) % 3) * 32, 129, 25);
        edits[i] = edit;
    }

    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const auto update = [&] {
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 27; ++i) {
            QString text;
            if (i < 9)
                text = QStringLiteral("東京");
            else if (i < 18)
                text = now.toString(QStringLiteral("dd日 hh:mm"));
            else if ((i - 18) % 3 == 0)
                text = QStringLiteral("ニューヨーク");
            else if ((i - 18) % 3 == 1)
                text = japanese.toString(now, QStringLiteral("MM月dd日(ddd)"));
            else
                text = now.toString(QStringLiteral("AP hh:mm:ss"));
            edits[i]->setText(text);
        }
    };
    update();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, update);
    timer.start(1000);

    window.show();
    return app.exec();
}
