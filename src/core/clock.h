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
    // The same instant in UTC, for times that follow the real zone rules.
    virtual QDateTime utcNow() const { return localNow().toUTC(); }
};

class SystemClock final : public Clock
{
public:
    QDateTime localNow() const override;
    QDateTime utcNow() const override;
};

// A clock that stands still until it is set; for tests and benchmarks. A local time is read
// in the computer's zone (TZ), so a test that pins TZ pins the UTC instant as well.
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
