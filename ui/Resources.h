#pragma once
// Resource ids, shared by Seqwright.rc and the code.

#define IDI_PROGRAM 1
