// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

struct itimerspec;

namespace dormivista {

// The call that sets the kernel timer, with timerfd_settime's contract.
using KernelTimerSetter = int (*)(int fd, int flags, const itimerspec *value, itimerspec *old);

// For tests: replaces the call that sets the kernel timer in every tick source, so that its
// failure can be made to happen; nullptr restores timerfd_settime.
void setKernelTimerSetter(KernelTimerSetter setter);

} // namespace dormivista
