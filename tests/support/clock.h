// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers of the tests and the benchmarks that drive the exercise with a clock of their own.

#pragma once

#include <cstdint>

namespace dormivista::support {

// The first millisecond of the day at which the exercise's draw shows the flash, or, with
// flash false, the first at which it does not.
std::uint32_t firstMillisecond(bool flash);

} // namespace dormivista::support
