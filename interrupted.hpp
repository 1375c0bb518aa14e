#pragma once

// True when the calling thread's interrupt flag (owned by the host) is set.
bool system_interrupted();
