// Identifiers of the program's own resources (lanxi.rc), shared by the code and the script.
#pragma once

#define IDI_LANXI 1
#define IDR_HELP_PICTURE 101
