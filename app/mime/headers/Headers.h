#pragma once
// The whole header toolkit in one include.

#include "mime/headers/EncodedWords.h"
#include "mime/headers/HeaderFields.h"
#include "mime/headers/HeaderFile.h"
#include "mime/headers/HeaderSummary.h"
#include "mime/headers/HeaderView.h"
#include "mime/headers/IndexDate.h"
#include "mime/headers/MessageId.h"
