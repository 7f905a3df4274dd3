#pragma once
// The whole header toolkit in one include.

#include "mime/EncodedWords.h"
#include "mime/HeaderFields.h"
#include "mime/HeaderFile.h"
#include "mime/HeaderSummary.h"
#include "mime/HeaderView.h"
#include "mime/IndexDate.h"
#include "mime/MessageId.h"
