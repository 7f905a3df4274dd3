#include "CompfaceState.h"

#include <compface.h>

void leaveCompfaceStateDirty(void)
{
    for (int i = 0; i < 100; ++i)
        ProbBuf[i] = &levels[0][GREY];
    NumProbs = 100;            /* a probability stack not unwound */
    B.b_words = 3;             /* a big number not consumed */
    B.b_word[0] = B.b_word[1] = B.b_word[2] = 0x55;
    status = ERR_INTERNAL;
    compface_xbitmap = 1;      /* XBM output instead of the picture text */
}
