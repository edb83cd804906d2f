// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one file of the target that holds the precompiled Qt headers (cmake/Precompiled.cmake).
