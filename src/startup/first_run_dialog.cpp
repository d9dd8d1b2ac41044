// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#include "first_run_dialog.h"

#include "accessible_role.h"
#include "artwork.h"
#include "etched_frame.h"
#include "first_run_layout.h"
#include "japanese_fonts.h"
#include "twips.h"
#include "window_buttons.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace orvanta {

// Lays out a small window from design constants in twips, with one button to accept. The
// constructor leaves it hidden; present() places and shows it. A click runs confirm(), which
// stores the defaults, signals and closes, in that order.
FirstRunDialog::FirstRunDialog(SettingsStore &store) : m_settings(store)
{
    setObjectName(QStringLiteral("Form3"));
    setAccessibleRole(this, QAccessible::Dialog);
    // Closing deletes the object, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(form3::kTitle.toString());
    setWindowIcon(artwork::dialogIcon());
    offerDesignedButtons(*this, MinimiseButton::NotOffered);
    // The frame may be resized; the controls keep their design positions.
    resize(twipsToPixels(form3::kClientWidth), twipsToPixels(form3::kClientHeight));

    auto *frame = new EtchedFrame(QString(), this);
    frame->setObjectName(form3::kFrame.name.toString());
    frame->setGeometry(designRect(form3::kFrame));

    auto *label = new QLabel(form3::kLabel.caption.toString(), frame);
    label->setObjectName(form3::kLabel.name.toString());
    label->setFont(designFont(form3::kLabelPointSize, false));
    label->move(designRect(form3::kLabel).topLeft());
    label->adjustSize();

    m_ok = new QPushButton(form3::kOkButton.caption.toString(), frame);
    m_ok->setObjectName(form3::kOkButton.name.toString());
    m_ok->setGeometry(designRect(form3::kOkButton));
    // In a plain QWidget, unlike a QDialog, Enter clicks the default button only while that button
    // has the focus, hence setFocus() below.
    m_ok->setDefault(true);
    m_ok->setAccessibleName(QStringLiteral("OK"));
    m_ok->setFocus();
    connect(m_ok, &QPushButton::clicked, this, &FirstRunDialog::confirm);
}

void FirstRunDialog::present()
{
    // A repeated call leaves a visible window where the user has dragged it.
    if (!isVisible()) {
        // Recorded as centred on an owner it never has: centred on the screen instead.
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
        show();
    }
    raise();
    activateWindow();
}

void FirstRunDialog::confirm()
{
    // Written before the signal, so that a directly connected slot already finds the defaults
    // stored.
    m_settings.writeFirstRunDefaults();
    emit confirmed();
    close();
}

} // namespace orvanta
