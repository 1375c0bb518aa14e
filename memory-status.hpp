#pragma once

// Fixed placeholder values in place of memory statistics.
int memorystat1();
int memorystat2();
int memorystat3();
