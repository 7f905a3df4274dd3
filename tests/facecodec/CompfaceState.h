#pragma once
// Reaches into compface's process-wide state, which libfacecodec shares.

#ifdef __cplusplus
extern "C" {
#endif

// Leaves the state as an aborted conversion or another caller in the process may leave it.
void leaveCompfaceStateDirty(void);

#ifdef __cplusplus
}
#endif
