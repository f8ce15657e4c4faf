#pragma once
// The clock texts of the countdown and rest windows: MM:SS above a minute,
// "00:" and the seconds from 60 down, so that exactly 60 seconds reads 00:60.

#include <QString>

QString TextoTempo(int segundos);
