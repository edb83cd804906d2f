// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Preloaded into the program (LD_PRELOAD), makes every fork fail as it fails for a user at the
// process limit (EAGAIN), while the threads the program starts later still start: the kernel's
// limit counts threads too, so a real limit would refuse those as well.

#include <sys/types.h>

#include <cerrno>

extern "C" pid_t fork()
{
    errno = EAGAIN;
    return -1;
}
