#!/usr/bin/env python3
"""Writes conversions.csv: reference values of civil dates and times computed with
Python's datetime, independent of the C++ calendar arithmetic under test.

Columns: year, month, day, hour, minute, second (may hold a fraction of whole
milliseconds), mjd day, seconds of day, unix seconds, gps week, gps second of
week, day of year, days in year, days in month, weekday (0 = Sunday), decimal
year, basic ISO text, extended ISO text.

GPS week and second follow C integer division (truncation toward zero), as the
time value does for days before the GPS epoch.

Run: python3 generate_conversions.py > conversions.csv
"""
import calendar
import datetime as dt
import random

MJD_EPOCH = dt.date(1858, 11, 17)
UNIX_EPOCH = dt.datetime(1970, 1, 1)
GPS_EPOCH_MJD = 44244


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def iso_fraction(micro):
    return "" if micro == 0 else ".%06d" % micro


def row(when):
    date = when.date()
    mjd = (date - MJD_EPOCH).days
    sod = when.hour * 3600 + when.minute * 60 + when.second + when.microsecond / 1e6
    unix = (when - UNIX_EPOCH) / dt.timedelta(microseconds=1) / 1e6
    days = mjd - GPS_EPOCH_MJD
    week = trunc_div(days, 7)
    sow = (days - 7 * week) * 86400 + sod
    doy = when.timetuple().tm_yday
    diy = 366 if calendar.isleap(when.year) else 365
    dim = calendar.monthrange(when.year, when.month)[1]
    weekday = (date.isoweekday()) % 7
    decimal_year = when.year + (doy - 1 + sod / 86400.0) / diy
    second = when.second + when.microsecond / 1e6
    basic = when.strftime("%Y%m%dT%H%M%S") + iso_fraction(when.microsecond)
    extended = when.strftime("%Y-%m-%dT%H:%M:%S") + iso_fraction(when.microsecond)
    return [when.year, when.month, when.day, when.hour, when.minute, "%.3f" % second, mjd, "%.3f" % sod,
            "%.3f" % unix, week, "%.3f" % sow, doy, diy, dim, weekday, "%.12f" % decimal_year, basic, extended]


def main():
    fixed = [
        dt.datetime(1858, 11, 17),
        dt.datetime(1900, 2, 28, 23, 59, 59),
        dt.datetime(1900, 3, 1),
        dt.datetime(1969, 12, 31, 23, 59, 59),
        dt.datetime(1970, 1, 1),
        dt.datetime(1970, 1, 1, 0, 0, 1),
        dt.datetime(1980, 1, 5, 23, 59, 59, 500000),
        dt.datetime(1980, 1, 6),
        dt.datetime(1999, 12, 31, 23, 59, 59, 750000),
        dt.datetime(2000, 1, 1),
        dt.datetime(2000, 1, 1, 12, 0, 0, 250000),
        dt.datetime(2000, 2, 29, 6, 30),
        dt.datetime(2000, 12, 31, 23, 0),
        dt.datetime(2016, 12, 31, 23, 59, 59),
        dt.datetime(2020, 2, 29, 12, 0),
        dt.datetime(2038, 1, 19, 3, 14, 8),
        dt.datetime(2100, 2, 28, 12, 0),
        dt.datetime(2100, 3, 1, 0, 0),
        dt.datetime(2400, 2, 29, 18, 45, 30, 500000),
        dt.datetime(1600, 3, 1, 1, 2, 3),
    ]
    rng = random.Random(20261216)
    start = dt.datetime(1500, 1, 1)
    span = (dt.datetime(2500, 1, 1) - start).total_seconds()
    for _ in range(200):
        offset = rng.randrange(int(span))
        millis = rng.choice([0, 0, 250, 500, 750])
        fixed.append(start + dt.timedelta(seconds=offset, milliseconds=millis))
    print("year,month,day,hour,minute,second,mjd,sod,unix,gps_week,gps_sow,doy,diy,dim,weekday,decimal_year,iso,iso_ext")
    for when in fixed:
        print(",".join(str(v) for v in row(when)))


if __name__ == "__main__":
    main()
