/*
 * Maps a numeric field index to a display name and a 32-bit flag word through one constant table,
 * with the position of a row serving as its index. Two free functions read the table, one for the
 * name and one for the flags, and each checks the index itself, so they can be called separately
 * and in either order. A bad index is answered with a fallback value rather than an error. Nothing
 * here writes to the table after initialization, so the lookups share no changing state.
 */
#include "libraries/ascii/output/FieldCatalogue.h"

#include <array>

namespace
{

// One row of the table. Rows are filled positionally, name first and flags second, so the member
// order has to match the braces below; a member appended at the end would be zero in the existing
// rows. The index is not stored: it is purely the row's position, and the numbers in the trailing
// comments are not checked by the compiler. Inserting or removing a row in the middle therefore
// renumbers each row after it, and an index kept elsewhere would then select a different field.
// For example, a new row placed before index 105 would move "Fix Number" to 106.
struct sFieldEntry
{
    // Points to a string literal, which lives as long as the program, so the row owns nothing and
    // nothing has to be freed. Group headings are stored as ordinary named rows: index 22 is null,
    // while index 23 right after it holds "General". Code that walks the table by index thus meets
    // separators and headings as well as fields. The null has to be caught before the pointer is
    // turned into a string, which is the job of the last test in the range check of GetFieldName.
    const char* name; // null for a group separator
    // A combination of bits kept in one unsigned word; this code only stores and returns it and
    // gives no bit a meaning of its own. Separator rows hold 0, but so do some headings, such as
    // "Controller" at index 0 and "General" at index 23, so a zero here does not mark a separator;
    // only the null name does. The largest value in the table is 0x8000001 at index 69, which
    // leaves the top four bits of the word unused by the present rows.
    uint32_t flags;
};

// clang-format off
const std::array<sFieldEntry, kFieldCount> kFields = {{
    {"Controller", 0x0}, // 0
    {"Status", 0x1}, // 1
    {"Fixing Number", 0x1}, // 2
    {"Steered Node", 0x1}, // 3
    {"Tide Strategy", 0x1}, // 4
    {"Previous line", 0x1}, // 5
    {"Current line", 0x1}, // 6
    {"Next line", 0x1}, // 7
    {"Storage file", 0x1}, // 8
    {"Storage DTM file", 0x1}, // 9
    {"Sounding Grid file", 0x1}, // 10
    {"Free disk space", 0x1}, // 11
    {"I/O Status", 0x1}, // 12
    {"Local time", 0x1}, // 13
    {"Generic logging", 0x1}, // 14
    {"Transfer Method", 0x1}, // 15
    {"Replay settings", 0x1}, // 16
    {"Replay Percentage", 0x1}, // 17
    {"", 0x1}, // 18
    {"Warnings", 0x1}, // 19
    {"[ ---------- ]", 0x1}, // 20
    {"User Comment", 0x209}, // 21
    {nullptr, 0x0}, // 22
    {"General", 0x0}, // 23
    {"Comment", 0x209}, // 24
    {"Project", 0x409}, // 25
    {"Project Identifier", 0x9}, // 26
    {"Project Name", 0x9}, // 27
    {"Project Description", 0x9}, // 28
    {"Client", 0x9}, // 29
    {"Geophysical Contractor", 0x9}, // 30
    {"Positioning Contractor", 0x9}, // 31
    {"Processing Contractor", 0x9}, // 32
    {nullptr, 0x0}, // 33
    {"Geodetic", 0x0}, // 34
    {"Survey Unit Name", 0x9}, // 35
    {"Survey Unit", 0x11}, // 36
    {"Survey Datum Name", 0x9}, // 37
    {"Projection Name", 0x9}, // 38
    {"UTM Zone Number", 0x31}, // 39
    {"GPS Leap Second", 0x11}, // 40
    {"Local Time Zone", 0x11}, // 41
    {"Chart Datum Name", 0x2000009}, // 42
    {"Chart Datum Height Model", 0x2000009}, // 43
    {"Chart Datum Height Offset", 0x80011}, // 44
    {"MWL Model Name", 0x2000009}, // 45
    {"MWL Model Height Model", 0x2000009}, // 46
    {"MWL Model Height Offset", 0x80011}, // 47
    {nullptr, 0x0}, // 48
    {"Vessel", 0x2}, // 49
    {"Vessel Comment", 0x20C}, // 50
    {"Vessel Name", 0xC}, // 51
    {"Vessel Id", 0x34}, // 52
    {"Vessel Width", 0x80014}, // 53
    {"Vessel Length", 0x80014}, // 54
    {"Vessel Draft Offset", 0x80014}, // 55
    {nullptr, 0x0}, // 56
    {"Fixed Node", 0x2}, // 57
    {"Fixed Node Comment", 0x20C}, // 58
    {"Fixed Node Name", 0xC}, // 59
    {"Fixed Node Easting", 0x80014}, // 60
    {"Fixed Node Northing", 0x80014}, // 61
    {"Fixed Node Latitude", 0x1104}, // 62
    {"Fixed Node Longitude", 0x1104}, // 63
    {"Fixed Node Height", 0x81014}, // 64
    {"Fixed Node Convergence", 0x200014}, // 65
    {nullptr, 0x0}, // 66
    {"General", 0x0}, // 67
    {"General Comment", 0x209}, // 68
    {"Background", 0x8000001}, // 69
    {"Counter", 0x31}, // 70
    {"Time", 0x41}, // 71
    {"Date", 0x41}, // 72
    {"PPS Status", 0x31}, // 73
    {"Recording Status", 0x31}, // 74
    {"Dorvu User Name", 0x9}, // 75
    {"Template Db", 0x409}, // 76
    {"Storage Db", 0x409}, // 77
    {"DTM File", 0x409}, // 78
    {"Sounding Grid", 0x409}, // 79
    {"Sequence Number", 0x31}, // 80
    {"Job Number", 0x9}, // 81
    {nullptr, 0x0}, // 82
    {"Mainline", 0x2}, // 83
    {"Mainline Name", 0xC}, // 84
    {"Mainline Type", 0xC}, // 85
    {"Mainline Description", 0xC}, // 86
    {"Mainline Index", 0x34}, // 87
    {"Mainline SOL Easting", 0x80014}, // 88
    {"Mainline SOL Northing", 0x80014}, // 89
    {"Mainline EOL Easting", 0x80014}, // 90
    {"Mainline EOL Northing", 0x80014}, // 91
    {"Mainline SOL Latitude", 0x1104}, // 92
    {"Mainline SOL Longitude", 0x1104}, // 93
    {"Mainline EOL Latitude", 0x1104}, // 94
    {"Mainline EOL Longitude", 0x1104}, // 95
    {"Mainline Length", 0x82014}, // 96
    {"Mainline SOL Bearing", 0x202014}, // 97
    {"Mainline Radius", 0x14}, // 98
    {"Mainline Attribute1", 0x14}, // 99
    {"Mainline Attribute2", 0x14}, // 100
    {"Mainline Current Section", 0x34}, // 101
    {nullptr, 0x0}, // 102
    {"Fix Info", 0x0}, // 103
    {"Fix Info Comment", 0x209}, // 104
    {"Fix Number", 0x31}, // 105
    {"Fix Time", 0x41}, // 106
    {"Fix Status", 0x9}, // 107
    {"Fix Time Interval", 0x11}, // 108
    {"Fix Distance Interval", 0x82011}, // 109
    {"Next Fix Number", 0x31}, // 110
    {"Time To Next Fix", 0xC1}, // 111
    {"Distance To Next Fix", 0x82011}, // 112
    {nullptr, 0x0}, // 113
    {"Statistics", 0x0}, // 114
    {"Total Lines", 0x31}, // 115
    {"Completed Lines", 0x2031}, // 116
    {"Remaining Lines", 0x2031}, // 117
    {"Total Distance", 0x80011}, // 118
    {"Completed Distance", 0x2011}, // 119
    {"Remaining Distance", 0x2011}, // 120
    {"Total Time", 0xC1}, // 121
    {"Completed Time", 0xC1}, // 122
    {"Remaining Time", 0xC1}, // 123
    {"Next Planned Line", 0x9}, // 124
    {nullptr, 0x0}, // 125
    {"System Info", 0x0}, // 126
    {"Computer Name", 0x9}, // 127
    {"User Name", 0x9}, // 128
    {"Host Name", 0x9}, // 129
    {"Available Disk Space", 0x11}, // 130
    {"Free Memory", 0x2011}, // 131
    {"Used Memory", 0x2011}, // 132
    {"Working Set Memory", 0x2000011}, // 133
    {"CPU Usage", 0x31}, // 134
    {"Time Since Last Boot", 0xC1}, // 135
    {"Power Status", 0x31}, // 136
    {"Timer Resolution", 0x11}, // 137
    {nullptr, 0x0}, // 138
    {"Fixing", 0x0}, // 139
    {"Fix Mode", 0x9}, // 140
    {"Trigger Serial Port", 0x31}, // 141
    {"Fix Interval", 0x11}, // 142
    {"Fix Increment", 0x31}, // 143
    {"First Fix", 0x31}, // 144
    {"Last Fix", 0x31}, // 145
    {"Preload Time", 0x11}, // 146
    {"Trigger Timeout", 0x11}, // 147
    {nullptr, 0x0}, // 148
    {"Dredging", 0x0}, // 149
    {"Design File", 0x409}, // 150
    {"Design Layer", 0x9}, // 151
    {"Dumping Material Type", 0x9}, // 152
    {nullptr, 0x0}, // 153
    {"Sound Velocity", 0x40002}, // 154
    {"Profile Id", 0x34}, // 155
    {"Profile Time", 0x44}, // 156
    {"Profile Age", 0xC4}, // 157
    {"Profile Distance", 0x80014}, // 158
    {"Profile Entries", 0x34}, // 159
    {"Profile Easting", 0x80014}, // 160
    {"Profile Northing", 0x80014}, // 161
    {"Profile Latitude", 0x104}, // 162
    {"Profile Longitude", 0x104}, // 163
    {"Profile Mean", 0x2000014}, // 164
    {nullptr, 0x0}, // 165
    {"System Obs", 0x40002}, // 166
    {"Obs Comment", 0x20C}, // 167
    {"Obs System Name", 0xC}, // 168
    {"Obs System Id", 0x34}, // 169
    {"Obs Name", 0xC}, // 170
    {"Obs Id", 0x34}, // 171
    {"Obs Time", 0x44}, // 172
    {"Obs Value", 0x804014}, // 173
    {"Obs Age", 0x14}, // 174
    {"Obs Quality", 0x14}, // 175
    {"Obs Parameter", 0x2000014}, // 176
    {"Obs Slot", 0xC}, // 177
    {nullptr, 0x0}, // 178
    {"System SBE", 0x40002}, // 179
    {"SBE Comment", 0x20C}, // 180
    {"SBE Name", 0xC}, // 181
    {"SBE Id", 0x34}, // 182
    {"SBE Time", 0x44}, // 183
    {"SBE Depth", 0x84014}, // 184
    {"SBE Sound Velocity", 0x104014}, // 185
    {"SBE Velocity Mode", 0x34}, // 186
    {"SBE Draft", 0x80014}, // 187
    {"SBE Heave", 0x80014}, // 188
    {"SBE Index", 0x80014}, // 189
    {"SBE Status Flag", 0x34}, // 190
    {"SBE Ping Number", 0x34}, // 191
    {"SBE Age", 0x14}, // 192
    {"SBE Quality", 0x14}, // 193
    {"SBE Td Name", 0xC}, // 194
    {"SBE Td Easting", 0x80014}, // 195
    {"SBE Td Northing", 0x80014}, // 196
    {"SBE Td Latitude", 0x1104}, // 197
    {"SBE Td Longitude", 0x1104}, // 198
    {"SBE Td Height", 0x81014}, // 199
    {"SBE Td Height + Depth", 0x80014}, // 200
    {"SBE Td Z Offset", 0x80014}, // 201
    {nullptr, 0x0}, // 202
    {"System MBE", 0x40002}, // 203
    {"MBE Comment", 0x20C}, // 204
    {"MBE Name", 0xC}, // 205
    {"MBE Id", 0x34}, // 206
    {"MBE Ping Time", 0x44}, // 207
    {"MBE Sound Velocity", 0x100014}, // 208
    {"MBE Sample Rate", 0x34}, // 209
    {"MBE Status Flag", 0x34}, // 210
    {"MBE Ping Number", 0x34}, // 211
    {"MBE Number of Beams", 0x34}, // 212
    {"MBE Ping Age", 0x14}, // 213
    {"MBE Ping Rate", 0x14}, // 214
    {"MBE Beams Per Second", 0x34}, // 215
    {"MBE reserved1", 0x34}, // 216
    {"MBE reserved4", 0x14}, // 217
    {"MBE Td Name", 0xC}, // 218
    {"MBE Td Easting", 0x80014}, // 219
    {"MBE Td Northing", 0x80014}, // 220
    {"MBE Td Latitude", 0x1104}, // 221
    {"MBE Td Longitude", 0x1104}, // 222
    {"MBE Td Height", 0x81014}, // 223
    {"MBE Td Height + Depth", 0x80014}, // 224
    {"MBE Td Sound Velocity", 0x14}, // 225
    {"MBE Beam Time", 0x44}, // 226
    {"MBE Beam Number", 0x34}, // 227
    {"MBE Beam Travel Time", 0x14}, // 228
    {"MBE Beam Slant Range", 0x80014}, // 229
    {"MBE Beam Tilt Angle", 0x200014}, // 230
    {"MBE Beam dX", 0x80014}, // 231
    {"MBE Beam dY", 0x80014}, // 232
    {"MBE Beam dZ", 0x80014}, // 233
    {"MBE Beam Angle", 0x202014}, // 234
    {"MBE Beam Delay", 0x14}, // 235
    {"MBE Beam Quality", 0x14}, // 236
    {"MBE Beam Intensity", 0x14}, // 237
    {"MBE Beam Tx Sector Nr", 0x34}, // 238
    {"MBE Beam Detection Nr", 0x34}, // 239
    {nullptr, 0x0}, // 240
    {"System Position", 0x40002}, // 241
    {"Position Comment", 0x20C}, // 242
    {"Position Name", 0xC}, // 243
    {"Position Id", 0x34}, // 244
    {"Position Time", 0x44}, // 245
    {"Position Easting", 0x80014}, // 246
    {"Position Northing", 0x80014}, // 247
    {"Position Latitude", 0x1104}, // 248
    {"Position Longitude", 0x1104}, // 249
    {"Position Height", 0x80014}, // 250
    {"Position Age", 0x14}, // 251
    {"Position Sd Latitude", 0x80014}, // 252
    {"Position Sd Longitude", 0x80014}, // 253
    {"Position Sd Height", 0x80014}, // 254
    {"Position VDOP", 0x14}, // 255
    {"Position HDOP", 0x14}, // 256
    {"Position PDOP", 0x14}, // 257
    {"Position RMS", 0x80014}, // 258
    {"Position Solution Mode", 0x34}, // 259
    {"Position Covariance A", 0x80014}, // 260
    {"Position Covariance B", 0x80014}, // 261
    {"Position Covariance Theta", 0x14}, // 262
    {"Position Satellite Count", 0x34}, // 263
    {"Position Differential Age", 0x14}, // 264
    {nullptr, 0x0}, // 265
    {"System MRU", 0x44002}, // 266
    {"MRU Comment", 0x20C}, // 267
    {"MRU Name", 0xC}, // 268
    {"MRU Id", 0x34}, // 269
    {"MRU Time", 0x44}, // 270
    {"MRU Pitch", 0x14}, // 271
    {"MRU Roll", 0x14}, // 272
    {"MRU Heave", 0x14}, // 273
    {"MRU Age", 0x14}, // 274
    {"MRU Quality Pitch", 0x14}, // 275
    {"MRU Quality Roll", 0x14}, // 276
    {"MRU Quality Heave", 0x14}, // 277
    {"MRU Pitch Id", 0x34}, // 278
    {"MRU Roll Id", 0x34}, // 279
    {"MRU Heave Id", 0x34}, // 280
    {nullptr, 0x0}, // 281
    {"System USBL", 0x44002}, // 282
    {"USBL Comment", 0x20C}, // 283
    {"USBL Name", 0xC}, // 284
    {"USBL Id", 0x34}, // 285
    {"USBL Tp Node Name", 0xC}, // 286
    {"USBL Tp Node Id", 0x34}, // 287
    {"USBL Tp Slot", 0xC}, // 288
    {"USBL Time", 0x44}, // 289
    {"USBL X", 0x80014}, // 290
    {"USBL Y", 0x80014}, // 291
    {"USBL Z", 0x80014}, // 292
    {"USBL Range", 0xA0014}, // 293
    {"USBL Age", 0x14}, // 294
    {"USBL Quality", 0x14}, // 295
    {nullptr, 0x0}, // 296
    {"System Layback", 0x40002}, // 297
    {"Layback Comment", 0x20C}, // 298
    {"Layback Name", 0xC}, // 299
    {"Layback Id", 0x34}, // 300
    {"Layback Time", 0x44}, // 301
    {"Layback Range", 0xA4014}, // 302
    {"Layback Bearing", 0x202014}, // 303
    {"Layback Delta Height", 0x80014}, // 304
    {"Layback Age", 0x14}, // 305
    {nullptr, 0x0}, // 306
    {"System ADCP", 0x40002}, // 307
    {"ADCP Comment", 0x20C}, // 308
    {"ADCP Name", 0xC}, // 309
    {"ADCP Id", 0x34}, // 310
    {"ADCP Ping Time", 0x44}, // 311
    {"ADCP Ping Age", 0x14}, // 312
    {"ADCP Ping Number", 0x34}, // 313
    {"ADCP Pings Per Ensemble", 0x34}, // 314
    {"ADCP Cell Count", 0x34}, // 315
    {"ADCP Cell Length", 0x14}, // 316
    {"ADCP Beam Angle", 0x14}, // 317
    {"ADCP Coordinate System", 0x34}, // 318
    {"ADCP Node Name", 0xC}, // 319
    {"ADCP Node Easting", 0x80014}, // 320
    {"ADCP Node Northing", 0x80014}, // 321
    {"ADCP Node Latitude", 0x1104}, // 322
    {"ADCP Node Longitude", 0x1104}, // 323
    {"ADCP Node Height", 0x81014}, // 324
    {"ADCP Node SOG", 0x100014}, // 325
    {"ADCP Node COG", 0x202014}, // 326
    {"ADCP Node Heading", 0x20A014}, // 327
    {"ADCP Cell Number", 0x34}, // 328
    {"ADCP Cell Depth", 0x14}, // 329
    {"ADCP Cell Velocity", 0x2000014}, // 330
    {nullptr, 0x0}, // 331
    {"Computation Result", 0x2}, // 332
    {"Computation Comment", 0x20C}, // 333
    {"Computation Name", 0xC}, // 334
    {"Computation Id", 0x34}, // 335
    {"Computation Time", 0x44}, // 336
    {"Computation Status", 0xC}, // 337
    {"Computation F-Test", 0x14}, // 338
    {"Computation Critical W-Test", 0x14}, // 339
    {"Computation Observation Count", 0x34}, // 340
    {"Computation Iteration Count", 0x34}, // 341
    {nullptr, 0x0}, // 342
    {"Node Result", 0x50802}, // 343
    {"Node Result Comment", 0x20C}, // 344
    {"Node Result Name", 0xC}, // 345
    {"Node Result X Offset", 0x80014}, // 346
    {"Node Result Y Offset", 0x80014}, // 347
    {"Node Result Z Offset", 0x80014}, // 348
    {"Node Result Vessel Name", 0xC}, // 349
    {"Node Result Vessel Id", 0x34}, // 350
    {"Node Result Vessel Draft", 0x80014}, // 351
    {"Node Result Computation Name", 0xC}, // 352
    {"Node Result Computation Id", 0x34}, // 353
    {"Node Result Time", 0x44}, // 354
    {"Node Result Easting", 0x80014}, // 355
    {"Node Result Northing", 0x80014}, // 356
    {"Node Result Latitude", 0x1104}, // 357
    {"Node Result Longitude", 0x1104}, // 358
    {"Node Result Height", 0x81014}, // 359
    {"Node Result Height Priority", 0xC}, // 360
    {"Node Result Chart Datum Height", 0x81014}, // 361
    {"Node Result Age", 0x14}, // 362
    {"Node Result Status", 0xC}, // 363
    {"Node Result Solution Mode", 0x34}, // 364
    {"Node Result SOG", 0x100014}, // 365
    {"Node Result COG", 0x202014}, // 366
    {"Node Result ROT", 0x400014}, // 367
    {"Node Result Heading", 0x20A014}, // 368
    {"Node Result Crab Angle", 0x200014}, // 369
    {"Node Result Heading Priority", 0xC}, // 370
    {"Node Result Roll", 0x14}, // 371
    {"Node Result Roll Priority", 0xC}, // 372
    {"Node Result Pitch", 0x14}, // 373
    {"Node Result Pitch Priority", 0xC}, // 374
    {"Node Result Heave", 0x14}, // 375
    {"Node Result VDOP", 0x14}, // 376
    {"Node Result HDOP", 0x14}, // 377
    {"Node Result PDOP", 0x14}, // 378
    {"Node Result Flag", 0x34}, // 379
    {"Node Result Convergence", 0x200014}, // 380
    {"Node Result TPE XY", 0x80014}, // 381
    {"Node Result TPE Z", 0x80014}, // 382
    {"Node Result Axis A", 0x80014}, // 383
    {"Node Result Axis B", 0x80014}, // 384
    {"Node Result Axis C", 0x80014}, // 385
    {"Node Result Alpha", 0x200014}, // 386
    {"Node Result Beta", 0x200014}, // 387
    {"Node Result QC", 0x2000014}, // 388
    {"Node Result SVP", 0x2000014}, // 389
    {"Node Result Compare Name", 0xC}, // 390
    {"Node Result Compare Computation Name", 0xC}, // 391
    {"Node Result Delta Easting", 0x80014}, // 392
    {"Node Result Delta Northing", 0x80014}, // 393
    {"Node Result Delta Height", 0x80014}, // 394
    {"Node Result Range to Node", 0xA0014}, // 395
    {"Node Result Bearing to Node", 0x20A014}, // 396
    {"Node Result Vertical Bearing", 0x200014}, // 397
    {"Node Result Delta Heading", 0x200014}, // 398
    {"Node Result Delta Roll", 0x200014}, // 399
    {"Node Result Delta Pitch", 0x200014}, // 400
    {"Node Result Delta X", 0x80014}, // 401
    {"Node Result Delta Y", 0x80014}, // 402
    {"Node Result Delta Z", 0x80014}, // 403
    {"Node Result Angle", 0x20A014}, // 404
    {nullptr, 0x0}, // 405
    {"Line Offset", 0x802}, // 406
    {"Line Comment", 0x20C}, // 407
    {"Line Name", 0xC}, // 408
    {"Line Type", 0x34}, // 409
    {"Line Description", 0xC}, // 410
    {"Calculation Method", 0xC}, // 411
    {"Line Index", 0x34}, // 412
    {"Line Bearing", 0x202014}, // 413
    {"Line Node Name", 0xC}, // 414
    {"Line Node Easting", 0x80014}, // 415
    {"Line Node Northing", 0x80014}, // 416
    {"Node Position Status", 0xC}, // 417
    {"Line Distance Across", 0x80014}, // 418
    {"Line Distance Along", 0x80014}, // 419
    {"Line Distance Remain", 0x80014}, // 420
    {"Line KP", 0x2000014}, // 421
    {"Line MP", 0x80014}, // 422
    {"Bearing To Sail", 0x202014}, // 423
    {"Bearing Next Section", 0x202014}, // 424
    {"Line Distance To Point", 0x82014}, // 425
    {"Line Distance To SOL", 0x82014}, // 426
    {"Line Distance To EOL", 0x82014}, // 427
    {"Line Distance To SOS", 0x82014}, // 428
    {"Line Distance To EOS", 0x82014}, // 429
    {"Line Current Section", 0x34}, // 430
    {"Line Section Count", 0x34}, // 431
    {"Line Reverse Status", 0x34}, // 432
    {"Line Speed Across", 0x100014}, // 433
    {"Line Speed Along", 0x100014}, // 434
    {"Time To Go", 0x20000C4}, // 435
    {"Time of Arrival", 0x2000044}, // 436
    {"Line Steering Direction", 0xC}, // 437
    {"Line Attribute1", 0x14}, // 438
    {"Line Attribute2", 0x14}, // 439
    {nullptr, 0x0}, // 440
    {"Height Result", 0x2}, // 441
    {"Height Result Comment", 0x20C}, // 442
    {"Height Result Time", 0x44}, // 443
    {"Height Result Vessel Name", 0xC}, // 444
    {"Height Result Height", 0x81014}, // 445
    {"Height Result Height Status", 0x34}, // 446
    {"Height Result Height Sd", 0x80014}, // 447
    {"Height Result Heave", 0x80014}, // 448
    {"Height Result Heave Status", 0x34}, // 449
    {"Height Result Squat", 0x80014}, // 450
    {"Height Result Squat Status", 0x34}, // 451
    {"Height Result Draft", 0x80014}, // 452
    {"Height Result Draft Status", 0x34}, // 453
    {"Height Result Tide", 0x80014}, // 454
    {"Height Result Tide Status", 0x34}, // 455
    {"Height Result MWL Model", 0x80014}, // 456
    {"Height Result MWL Model Status", 0x34}, // 457
    {"Height Result Depth", 0x80014}, // 458
    {"Height Result Depth Status", 0x34}, // 459
    {"Height Result Actual Water Level", 0x81014}, // 460
    {"Height Result Mean Actual Water Level", 0x81014}, // 461
    {"Height Result Mean Water Level", 0x81014}, // 462
    {"Height Result MWL Geoid Height", 0x80014}, // 463
    {"Height Result MWL Level Height", 0x80014}, // 464
    {"Height Result MWL Height Offset", 0x80014}, // 465
    {nullptr, 0x0}, // 466
    {"Tide Result", 0x40002}, // 467
    {"Tide Result Comment", 0x20C}, // 468
    {"Tide Result Time", 0x44}, // 469
    {"Tide Result Age", 0x14}, // 470
    {"Tide Result Vessel Name", 0xC}, // 471
    {"Tide Result Strategy Name", 0xC}, // 472
    {"Tide Result Method Name", 0xC}, // 473
    {"Tide Result Tide", 0x80014}, // 474
    {"Tide Result Status", 0x34}, // 475
    {"Tide Result Priority", 0x34}, // 476
    {"Tide Result Filename", 0x40C}, // 477
    {"Tide Result Route Name", 0xC}, // 478
    {"Tide Result Closest Gauge Slot", 0xC}, // 479
    {"Tide Result Closest Gauge Name", 0xC}, // 480
    {"Tide Result Closest Gauge Value", 0x80014}, // 481
    {"Tide Result Closest Gauge Quality", 0x14}, // 482
    {"Tide Result Closest Gauge Distance", 0x80014}, // 483
    {"Tide Result Second Gauge Slot", 0xC}, // 484
    {"Tide Result Second Gauge Name", 0xC}, // 485
    {"Tide Result Second Gauge Value", 0x80014}, // 486
    {"Tide Result Second Gauge Quality", 0x14}, // 487
    {"Tide Result Second Gauge Distance", 0x80014}, // 488
    {nullptr, 0x0}, // 489
    {"Tide Source", 0x40002}, // 490
    {"Tide Source Name", 0xC}, // 491
    {"Tide Source Time", 0x44}, // 492
    {"Tide Source Age", 0x14}, // 493
    {"Tide Source Value", 0x82014}, // 494
    {"Tide Source Sd", 0x14}, // 495
    {"Tide Source Quality", 0x14}, // 496
    {"Tide Source Status", 0x34}, // 497
    {"Tide Source Filename", 0x40C}, // 498
    {nullptr, 0x0}, // 499
    {"ADCP Result", 0x40002}, // 500
    {"ADCP Result Comment", 0x20C}, // 501
    {"ADCP Result Name", 0xC}, // 502
    {"ADCP Result Ping Time", 0x44}, // 503
    {"ADCP Result Ping Age", 0x14}, // 504
    {"ADCP Result Ping Number", 0x34}, // 505
    {"ADCP Result Cell Count", 0x34}, // 506
    {"ADCP Result Cell Length", 0x14}, // 507
    {"ADCP Result Td Easting", 0x80014}, // 508
    {"ADCP Result Td Northing", 0x80014}, // 509
    {"ADCP Result Td Height", 0x80014}, // 510
    {"ADCP Result Average Direction", 0x202014}, // 511
    {"ADCP Result Average Speed", 0x100014}, // 512
    {"ADCP Result Average Count", 0x34}, // 513
    {"ADCP Result Cell Number", 0x34}, // 514
    {"ADCP Result Cell Depth", 0x80014}, // 515
    {"ADCP Result Cell Height", 0x80014}, // 516
    {"ADCP Result Cell Direction", 0x202014}, // 517
    {"ADCP Result Cell Horizontal Speed", 0x100014}, // 518
    {"ADCP Result Cell Vertical Speed", 0x100014}, // 519
    {"ADCP Result Cell Status", 0x34}, // 520
    {nullptr, 0x0}, // 521
    {"Dredge Result", 0x2}, // 522
    {"Dredge Result General State", 0xC}, // 523
    {"Dredge Result Time", 0x44}, // 524
    {"Dredge Result TDS", 0x14}, // 525
    {"Dredge Result Load Volume", 0x14}, // 526
    {"Dredge Result Displacement", 0x14}, // 527
    {"Dredge Result Empty Displacement", 0x14}, // 528
    {"Dredge Result System Name", 0xC}, // 529
    {"Dredge Result Object Name", 0xC}, // 530
    {"Dredge Result Design State", 0xC}, // 531
    {"Dredge Result Intrusion Alarm", 0x34}, // 532
    {"Dredge Result Collision Alarm", 0x34}, // 533
    {"Dredge Result Clearance Status", 0x34}, // 534
    {"Dredge Result Mixture Density", 0x14}, // 535
    {"Dredge Result Mixture Velocity", 0x14}, // 536
    {"Dredge Result Trip Volume", 0x14}, // 537
    {"Dredge Result Trip Load", 0x14}, // 538
    {"Dredge Result Current Production", 0x1000014}, // 539
    {"Dredge Result SOG", 0x100014}, // 540
    {"Dredge Result COG", 0x200014}, // 541
    {"Dredge Result Heading", 0x200014}, // 542
    {"Dredge Result Center Easting", 0x80014}, // 543
    {"Dredge Result Center Northing", 0x80014}, // 544
    {"Dredge Result Center Height", 0x80014}, // 545
    {"Dredge Result Deepest Easting", 0x80014}, // 546
    {"Dredge Result Deepest Northing", 0x80014}, // 547
    {"Dredge Result Deepest Height", 0x80014}, // 548
    {"Dredge Result Cutting Easting", 0x80014}, // 549
    {"Dredge Result Cutting Northing", 0x80014}, // 550
    {"Dredge Result Cutting Height", 0x80014}, // 551
    {"Dredge Result Height Above Design", 0x80014}, // 552
    {"Dredge Result Design Height", 0x80014}, // 553
    {"Dredge Result Dredged Layer Thickness", 0x80014}, // 554
    {"Dredge Result PMO Valve Time", 0x14}, // 555
    {nullptr, 0x0}, // 556
    {"Anchor Result", 0x2}, // 557
    {"Anchor Id", 0x34}, // 558
    {"Anchor Name", 0xC}, // 559
    {"Anchor Status", 0xC}, // 560
    {"Anchor Easting", 0x80014}, // 561
    {"Anchor Northing", 0x80014}, // 562
    {"Anchor Latitude", 0x1104}, // 563
    {"Anchor Longitude", 0x1104}, // 564
    {"Anchor DX", 0x80014}, // 565
    {"Anchor KP", 0x14}, // 566
    {"Anchor Assigned Tug", 0xC}, // 567
    {"Anchor Dropped Easting", 0x80014}, // 568
    {"Anchor Dropped Northing", 0x80014}, // 569
    {"Anchor Dropped Latitude", 0x1104}, // 570
    {"Anchor Dropped Longitude", 0x1104}, // 571
    {"Anchor Planned Easting", 0x80014}, // 572
    {"Anchor Planned Northing", 0x80014}, // 573
    {"Anchor Planned Latitude", 0x1104}, // 574
    {"Anchor Planned Longitude", 0x1104}, // 575
    {"Anchor Rig Computation Name", 0xC}, // 576
    {"Anchor Tug Computation Name", 0xC}, // 577
    {"Anchor Distance Winch to Anchor", 0x80014}, // 578
    {"Anchor Bearing Winch to Anchor", 0x202014}, // 579
    {"Anchor Distance Tug to Target", 0x80014}, // 580
    {"Anchor Bearing Tug to Target", 0x202014}, // 581
    {nullptr, 0x0}, // 582
    {"Catenary Result", 0x40002}, // 583
    {"Catenary Method", 0xC}, // 584
    {"Catenary Id", 0x34}, // 585
    {"Catenary Name", 0xC}, // 586
    {"Catenary Status", 0xC}, // 587
    {"Catenary Time", 0x44}, // 588
    {"Catenary Age", 0x14}, // 589
    {"Catenary Vertex Count", 0x34}, // 590
    {"Catenary Length", 0x80014}, // 591
    {"Catenary Length on Seabed", 0x80014}, // 592
    {"Catenary Easting", 0x14}, // 593
    {"Catenary Northing", 0x14}, // 594
    {"Catenary Latitude", 0x1104}, // 595
    {"Catenary Longitude", 0x1104}, // 596
    {"Catenary Height", 0x80014}, // 597
    {"Catenary Winch Length", 0x80014}, // 598
    {"Catenary Tug Length", 0x80014}, // 599
    {"Catenary Work Wire Length", 0x14}, // 600
    {"Catenary Minimum Clearance", 0x80014}, // 601
    {"Catenary Min Clearance Easting", 0x14}, // 602
    {"Catenary Min Clearance Northing", 0x14}, // 603
    {"Catenary Min Clearance Height", 0x80014}, // 604
    {"Catenary Anchor Tension", 0x14}, // 605
    {"Catenary Winch Tension", 0x14}, // 606
    {"Catenary Work Wire Tension", 0x14}, // 607
    {"Catenary Error Code", 0x34}, // 608
    {"Catenary Error Message", 0x200000C}, // 609
    {nullptr, 0x0}, // 610
    {"Bargetrack Result", 0x2}, // 611
    {"Bargetrack Status", 0x34}, // 612
    {"Bargetrack Time", 0x44}, // 613
    {"Bargetrack Node Name", 0xC}, // 614
    {"Bargetrack Node Easting", 0x80014}, // 615
    {"Bargetrack Node Northing", 0x80014}, // 616
    {"Bargetrack Node Latitude", 0x1104}, // 617
    {"Bargetrack Node Longitude", 0x1104}, // 618
    {"Bargetrack Distance Across", 0x80014}, // 619
    {"Bargetrack Speed Across", 0x100014}, // 620
    {"Bargetrack Speed Along", 0x100014}, // 621
    {"Bargetrack Layback Range", 0xA0014}, // 622
    {"Bargetrack Layback Delta Height", 0x80014}, // 623
    {"Touchdown Method", 0xC}, // 624
    {"Touchdown Easting", 0x80014}, // 625
    {"Touchdown Northing", 0x80014}, // 626
    {"Touchdown DX", 0x80014}, // 627
    {"Touchdown KP", 0x14}, // 628
    {"Flop Forward Easting", 0x80014}, // 629
    {"Flop Forward Northing", 0x80014}, // 630
    {"Flop Forward KP", 0x14}, // 631
    {"Flop Forward Length", 0x80014}, // 632
    {"Bottom Tension", 0x2014}, // 633
    {"Release Tension", 0x2014}, // 634
    {"Curvature Radius", 0x14}, // 635
    {"Touchdown Error Code", 0x34}, // 636
    {"Touchdown Error Message", 0x200000C}, // 637
    {nullptr, 0x0}, // 638
    {"Eventing System", 0x40002}, // 639
    {"Event Free Text", 0x20C}, // 640
    {"Event Definitions", 0x40C}, // 641
    {"Event Database", 0x40C}, // 642
    {"Event Id", 0x34}, // 643
    {"Event Code", 0xC}, // 644
    {"Event Abbreviation", 0xC}, // 645
    {"Event Description", 0xC}, // 646
    {"Event Time", 0x44}, // 647
    {"Event Age", 0x14}, // 648
    {"Event Number", 0x34}, // 649
    {"Event KP", 0x14}, // 650
    {"Event Distance Across", 0x80014}, // 651
    {"Event Easting", 0x80014}, // 652
    {"Event Northing", 0x80014}, // 653
    {"Event Latitude", 0x1104}, // 654
    {"Event Longitude", 0x1104}, // 655
    {"Event Comment", 0xC}, // 656
    {"Event Length", 0x14}, // 657
    {"Event Width", 0x14}, // 658
    {"Event Height", 0x14}, // 659
    {"Event Location", 0xC}, // 660
    {"Event Property", 0x200000C}, // 661
    {nullptr, 0x0}, // 662
    {"Monitoring ", 0x40002}, // 663
    {"Monitor Comment", 0x20C}, // 664
    {"Monitor Id", 0x34}, // 665
    {"Monitor Name", 0xC}, // 666
    {"Monitor Time", 0x44}, // 667
    {"Monitor Age", 0x14}, // 668
    {"Monitor Type", 0xC}, // 669
    {"Monitor Type Code", 0x34}, // 670
    {"Monitor Category", 0x34}, // 671
    {"Monitor Status", 0x34}, // 672
    {"Monitor Status Code", 0x34}, // 673
    {"Monitor Status Message", 0x200000C}, // 674
    {"Monitor Distance To Safe Area", 0x80014}, // 675
    {"Monitor Distance To Collision", 0x80014}, // 676
    {"Monitor Time To Collision", 0xC4}, // 677
    {"Monitor Altitude", 0x80014}, // 678
    {"Monitor Collision Easting", 0x80014}, // 679
    {"Monitor Collision Northing", 0x80014}, // 680
    {"Monitor Collision Height", 0x80014}, // 681
    {nullptr, 0x0}, // 682
    {"Miscellaneous", 0x0}, // 683
    {"Vessel Count", 0x31}, // 684
    {"Computation Count", 0x31}, // 685
    {"Anchor Count", 0x31}, // 686
    {"Sound Velocity Profile Entries", 0x31}, // 687
    {nullptr, 0x0}, // 688
    {"PPS Result", 0x0}, // 689
    {"PPS Comment", 0x209}, // 690
    {"PPS Parameter", 0x2000031}, // 691
    {"PPS Counter UTC Time", 0x41}, // 692
    {"PPS PPS Time", 0x41}, // 693
    {"PPS Current UTC Time", 0x41}, // 694
    {"PPS Previous UTC Time", 0x41}, // 695
    {"PPS Counter Frequency", 0x31}, // 696
    {"PPS Counter", 0x31}, // 697
    {"PPS Current Counter", 0x31}, // 698
    {"PPS Previous Counter", 0x31}, // 699
    {"PPS System ClockOffset", 0x11}, // 700
    {"PPS Clock Adjustment", 0x11}, // 701
    {"PPS Clock Drift PPM", 0x11}, // 702
    {"PPS Accuracy", 0x11}, // 703
    {"PPS Timetag Phase", 0x11}, // 704
    {"PPS Timetag Phase Error", 0x11}, // 705
    {"PPS Time Since Last Boot", 0xC1}, // 706
    {nullptr, 0x0}, // 707
    {"Grid Result", 0x40802}, // 708
    {"Grid Result Comment", 0x20C}, // 709
    {"Grid Result Status", 0x34}, // 710
    {"Grid Result Source", 0x40C}, // 711
    {"Grid Result Layer", 0xC}, // 712
    {"Grid Result Bin Size", 0x80014}, // 713
    {"Grid Result Node Name", 0xC}, // 714
    {"Grid Result Node Height", 0x80014}, // 715
    {"Grid Result Node Altitude", 0x4080014}, // 716
    {"Grid Result DTM Depth", 0x4080014}, // 717
    {"Grid Result DTM Attribute", 0x4000014}, // 718
    {nullptr, 0x0}, // 719
    {"KVT", 0x2002}, // 720
    {"KVT Comment", 0x20C}, // 721
    {"KVT Filename", 0x40C}, // 722
    {"KVT Reference", 0xC}, // 723
    {"KVT Ping Time", 0x44}, // 724
    {"KVT Ping Number", 0x34}, // 725
    {"KVT Ping Id", 0x34}, // 726
    {"KVT Object Id", 0x34}, // 727
    {"KVT Object Name", 0xC}, // 728
    {"KVT Object Accepted", 0xC}, // 729
    {"KVT Object Easting", 0x80014}, // 730
    {"KVT Object Northing", 0x80014}, // 731
    {"KVT Object Latitude", 0x1104}, // 732
    {"KVT Object Longitude", 0x1104}, // 733
    {"KVT Object Height", 0x80014}, // 734
    {"KVT Object DX", 0x80014}, // 735
    {"KVT Object KP", 0x14}, // 736
    {"KVT Heading", 0x202014}, // 737
    {"KVT Roll", 0x200014}, // 738
    {"KVT Pitch", 0x200014}, // 739
    {"KVT Heave", 0x14}, // 740
    {"KVT Positioning Mode", 0x34}, // 741
    {"KVT Tide", 0x80014}, // 742
    {"KVT Transducer Id", 0x34}, // 743
    {"KVT Transducer Name", 0xC}, // 744
    {"KVT Transducer Accepted", 0xC}, // 745
    {"KVT Transducer Easting", 0x80014}, // 746
    {"KVT Transducer Northing", 0x80014}, // 747
    {"KVT Transducer Latitude", 0x1104}, // 748
    {"KVT Transducer Longitude", 0x1104}, // 749
    {"KVT Transducer Height", 0x80014}, // 750
    {"KVT Transducer Horizontal TPU", 0x80014}, // 751
    {"KVT Transducer Vertical TPU", 0x80014}, // 752
    {"KVT Transducer Depth", 0x80014}, // 753
    {"KVT Transducer DX", 0x80014}, // 754
    {"KVT Transducer KP", 0x14}, // 755
    {"KVT Nadir Depth", 0x80014}, // 756
    {"KVT Point Id", 0x34}, // 757
    {"KVT Point Accepted", 0xC}, // 758
    {"KVT Point Easting", 0x80014}, // 759
    {"KVT Point Northing", 0x80014}, // 760
    {"KVT Point Latitude", 0x1104}, // 761
    {"KVT Point Longitude", 0x1104}, // 762
    {"KVT Point Height", 0x80014}, // 763
    {"KVT Point Horizontal TPU", 0x80014}, // 764
    {"KVT Point Vertical TPU", 0x80014}, // 765
    {"KVT Point Quality", 0x34}, // 766
    {"KVT Point Intensity", 0x14}, // 767
    {"KVT Point Slant Range", 0x80014}, // 768
    {"KVT Point DX", 0x80014}, // 769
    {"KVT Point KP", 0x14}, // 770
    {"KVT Point Status", 0x34}, // 771
    {"KVT Point Extended Status", 0x34}, // 772
}};
// clang-format on

} // namespace

// Returns the text for an index by sorting it into three cases, tested in this order: -1 gives an
// empty string, an index without a usable row gives "Unknown", and the rest give the name from the
// table. For example, -1 yields an empty string, -2 yields "Unknown", 22 yields "Unknown" because
// its row is a separator, and 105 yields "Fix Number". The caller gets a string in each case and
// no failure signal, so "Unknown" alone does not tell a separator from an index outside the table.
CString GetFieldName(int index)
{
    // Has to come before the range check, because -1 is also below zero and would otherwise come
    // back as "Unknown". It is the one negative value treated apart, which lets a caller show
    // blank text for it. GetFieldFlags has no matching case: there -1 takes the same path as other
    // negative values and gives 0.
    if (index == -1)
        return CString();
    // The order of the three tests matters, since || stops at the first one that is true. The row
    // is read only after both bounds have passed; operator[] of std::array does no bounds check of
    // its own, and a negative index cast to size_t would become a huge offset. The last test keeps
    // a null name from reaching the CString constructor below. It also covers rows without an
    // initializer: if kFieldCount were larger than the number of rows written out, the extra ones
    // would be zero-filled and would answer "Unknown", whereas a smaller kFieldCount would not
    // compile.
    if (index < 0 || index >= kFieldCount || kFields[static_cast<size_t>(index)].name == nullptr)
        return CString("Unknown");
    // By now the index is in range and the name is not null, so the cast to size_t keeps the value
    // unchanged. The text is passed on exactly as spelled in the table, with no trimming or
    // translation. Names are not unique: indexes 23 and 67 both give "General", so a field cannot
    // be found again reliably from its name, and the index should remain the key.
    return CString(kFields[static_cast<size_t>(index)].name);
}

// Returns the whole flag word of a row, using the same index as GetFieldName, so the two results
// for one index describe the same row. Separators need no special case here, as their rows are
// real entries that hold 0. For example, index 24 gives 0x209, index 22 gives 0 from its separator
// row, and -1 gives 0 from the range check.
uint32_t GetFieldFlags(int index)
{
    // Zero means that no bit is set, so a caller that tests single bits sees them all as absent
    // for a bad index. It is not proof of a bad index, however: index 23 is a valid heading whose
    // stored flags are also 0. A caller that must tell these apart has to compare the index with
    // the bounds itself. The check must stay ahead of the array access below, which would
    // otherwise read outside the table.
    if (index < 0 || index >= kFieldCount)
        return 0;
    // The word is returned unmasked, and most rows combine several bits, so a single bit has to be
    // tested with & rather than ==. Index 24 shows this: 0x209 is 0x200 + 0x8 + 0x1, so 0x209 &
    // 0x8 is nonzero, while 0x209 == 0x8 is false. The null name of a separator does not matter on
    // this path, because only the flags member is read.
    return kFields[static_cast<size_t>(index)].flags;
}
