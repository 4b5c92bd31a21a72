#pragma once
// Converters between older and current record layouts: GNSS-position and USBL
// header records, system definitions of 148 and 512 bytes, and the 568-byte
// echosounder/DTM definitions. Byte-layout functions; the caller selects them.
#include "libraries/database/DefRecords.h"

void ConvertGnssPosition73To258(void* rec258, const void* rec73);
void ConvertGnssPosition205To258(void* rec258, const void* rec205);
void ConvertUsbl128To260(void* rec260, const void* rec128);
void ConvertSystem148To776(sSysDef* target, const void* old148);
void ConvertSystem776To148(void* old148, const sSysDef* source);
void ConvertSystem512To776(sSysDef* target, const void* old512);
void ConvertSystem776To512(void* old512, const sSysDef* source);
void ConvertOldDefinitionRecord(sEsDtmDef* target, const void* old568);
void ConvertOldDefinitionRecordCopy(void* target, const void* old568);
void ConvertEsDtm768To568(void* old568, const sEsDtmDef* source);
