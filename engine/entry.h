// The functions that do the exports' work, one for each line of engine/exports.inc
// but the procedures: each export is an entry of engine/entry.cpp that calls its
// function here with the arguments as they came, and each function keeps the
// contract that include/lexova.h gives its export.
#pragma once

#include <cstdint>

#define LEXOVA_WORK_Session(Return, Work, parameters) Return Work parameters;
#define LEXOVA_WORK_Library(Return, Work, parameters) Return Work parameters;
#define LEXOVA_WORK_Plain(Return, Work, parameters) Return Work parameters;
#define LEXOVA_WORK_Procedure(Return, Work, parameters)
#define LEXOVA_EXPORT(name, ordinal, Frame, Return, Work, parameters, arguments)                                 \
    LEXOVA_WORK_##Frame(Return, Work, parameters)
#include "engine/exports.inc"
#undef LEXOVA_EXPORT
#undef LEXOVA_WORK_Session
#undef LEXOVA_WORK_Library
#undef LEXOVA_WORK_Plain
#undef LEXOVA_WORK_Procedure
