// SPDX-FileCopyrightText: 2026 Orvanta developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>

namespace orvanta {

// The computer clock's local wall time. Replaceable so that every time text can be
// checked at a fixed instant.
class Clock
{
public:
    virtual ~Clock() = default;
    // Local date and time to the millisecond, as the computer shows it.
    virtual QDateTime localNow() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime localNow() const override;
};

// A clock that stands still until it is set; for tests and benchmarks.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime now = {}) : m_now(std::move(now)) {}
    void set(QDateTime now) { m_now = std::move(now); }
    QDateTime localNow() const override { return m_now; }

private:
    QDateTime m_now;
};

} // namespace orvanta
