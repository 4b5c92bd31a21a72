#!/usr/bin/python3
"""Independent reference for the multibeam error model.

  errmod_reference.py iho DEPTH...          S-44 Special Order: a = 0.2 m, b = 0.0075, h = 2 m at 95 %
  errmod_reference.py full TYPE             reads "P p0 .. p35", "S s0 .. s12" and "B beam depth range detection"
                                            lines from stdin, prints "vertical horizontal" per sounding

Written straight from the propagation formulas with the device constants it needs.
"""
import math
import sys

K = (math.pi / 180.0) ** 2
RAD = math.pi / 180.0

# type: beams, kHz, max angle, across width, along width, phase angle, flags
DEVICES = {
    1: (135, 30, 75, 1, 1, 0, 0x25D),
    2: (60, 95, 75, 3.3, 3.3, 60, 0x25D),
    3: (111, 95, 75, 1.5, 2, 60, 0x25D),
    4: (128, 300, 65, 1.5, 1.5, 0, 0x25D),
    6: (101, 240, 75, 1.5, 1.5, 60, 0x21D),
    9: (240, 455, 60, 0.5, 1, 0, 0x21D),
    12: (191, 12, 75, 2, 1, 0, 0x25D),
    15: (126, 180, 77, 1.5, 1.5, 0, 0x615),
}


def beam_angle(t, c, i):
    n, f, mx = DEVICES[t][0], DEVICES[t][1], DEVICES[t][2]
    d = i - n // 2
    if t == 4:
        return math.degrees(math.asin(c / (f * 1000.0) * d * 3.0637))
    return mx * 2.0 / (n - 1) * d


def angle_var(t, det, theta):
    w = math.radians(DEVICES[t][3])
    phase = det & 1
    n = (det >> 1) & 0xFF
    if n == 0 and t != 1:
        n = 1
    if t == 1:
        return math.tan(math.radians(0.5) / math.sqrt(n)) ** 2 if phase else (math.tan(math.radians(1.0)) / 2) ** 2
    if t in (2, 3, 6, 10):
        return (0.2 * w / math.sqrt(n)) ** 2 if phase else (w / 12) ** 2
    if t in (4, 5, 9, 11, 12):
        return (0.2 * w / math.cos(theta) / math.sqrt(n)) ** 2 if phase else (w / math.cos(theta) / 12) ** 2
    return (w / 12) ** 2


def range_var(t, z, s11):
    table = {2: (0.0002, 0.005625), 3: (0.0002, 0.00097969), 4: (0.000033333, 0.000625), 6: (0.000004, 0.000625),
             9: (0.000011, 0.000009)}
    if t == 1:
        return max(0.15, 0.003 * z) ** 2
    if t == 12:
        return max(0.6, 0.003 * z) ** 2
    if t == 15:
        return max(0.15, 0.005 * z) ** 2
    a, b = table[t]
    return (s11 * a / 4) ** 2 + b


def full(t, P, S, soundings):
    beams, _, _, _, along, phase_angle, flags = DEVICES[t]
    W0 = P[30] ** 2 + P[31] ** 2 + P[32] ** 2 + P[35] ** 2 + P[34] ** 2
    W1 = P[28] ** 2
    W2 = (P[16] ** 2 + P[22] ** 2) * K
    W3 = P[26] ** 2
    W4 = (1 - math.cos(math.radians(along) / 2)) ** 2
    W5 = (P[16] ** 2 + P[23] ** 2 + P[24] ** 2) * K
    W6, W7 = ((phase_angle - P[21]) * RAD, P[27] ** 2) if flags & 0x200 else (0.0, 0.0)
    W8 = P[12] ** 2
    W10 = P[6] ** 2 + P[18] ** 2 + P[20] ** 2
    W11 = (P[17] ** 2 + P[25] ** 2) * K
    W12 = P[7] ** 2
    cA, sA = math.cos(math.radians(S[6])), math.sin(math.radians(S[6]))
    cB, sB = math.cos(math.radians(S[7])), math.sin(math.radians(S[7]))
    u = P[9] * cB - P[10] * sA * sB - P[11] * cA * sB
    v = cA * P[10] * cB - sA * P[11] * cB
    g = 1 - cB * cA
    m = max(W1, 4 * P[29] ** 2 * S[9] ** 2)
    W15 = (sA ** 2 * cB ** 2 + sB ** 2 + g ** 2) * 2 * W8 + W5 * u ** 2 + W2 * v ** 2 + m
    x, y, z = P[2], P[3], P[4]
    sh, sp, sr = math.radians(P[25]), math.radians(P[22]), math.radians(P[23])
    Q = ((x * x * cB * cB + y * y * cA * cA + y * y * sA * sA * sB * sB + z * z * sB * sB * cA * cA + z * z * sA * sA
          - x * y * cB * sB * sA - z * x * cB * sB * cA - z * y * cB * cB * sA * cA) * sh ** 2
         + (P[5] ** 2 + P[12] ** 2) * (cB ** 2 + cA ** 2 + sA ** 2 * sB ** 2 + sA ** 2 + cA ** 2 * sB ** 2)
         + ((cA ** 2 * sB ** 2 + sA ** 2) * y * y + (sA ** 2 * sB ** 2 + cA ** 2) * z * z + z * y * cA * sA * cB ** 2)
         * sp ** 2 + sr ** 2 * (y * sA * cB + x * sB + z * cA * cB) ** 2)
    s12 = S[12]
    W16 = (P[8] ** 2 * P[33] ** 2 * cB ** 2 + W10 * s12 ** 2 * cB ** 2
           + s12 ** 2 * P[8] ** 2 * math.radians(P[25]) ** 2 * cB ** 2 + s12 ** 2 * P[8] ** 2 * W5 * sB ** 2)
    out = []
    for beam, Z, R, det in soundings:
        th = math.radians(beam_angle(t, S[10], beam) - P[21])
        E = math.tan(th - W6) ** 2 * W7 / S[10] ** 2 if (W7 > 0 and abs(th) > W6) else 0.0
        av = angle_var(t, det, th)
        rv = range_var(t, Z, S[11])
        W14 = av + math.tan(th) ** 2 * W3 / (4 * S[11] ** 2) + E + W2
        phi = th + math.radians(S[6])
        vert = (R * R * W14 * math.sin(phi) ** 2 * cB ** 2 + cB ** 2 * math.cos(phi) ** 2 * (rv + R * R * W3 / S[11] ** 2)
                + R * R * math.cos(phi) ** 2 * sB ** 2 * W5 + Z * Z * W4 + W15 + W0)
        hor = ((1 - cB ** 2 * math.sin(th) ** 2) * W14 * R * R + (sB ** 2 + math.tan(th) ** 2) * Z * Z * W11
               + (rv ** 2 + (Z * P[26] / (S[11] * math.cos(th))) ** 2) * (1 - cB ** 2 * math.cos(th) ** 2) ** 2
               + Z * Z * cB ** 2 * W5 + W16 + W12 + Q)
        out.append((vert, hor))
    return out


if sys.argv[1] == "iho":
    for d in sys.argv[2:]:
        z = float(d)
        print("%.12g %.12g" % ((math.sqrt(0.2 ** 2 + (0.0075 * z) ** 2) / 1.96) ** 2, (2 / 1.96) ** 2))
else:
    t = int(sys.argv[2])
    P, S, snd = [], [], []
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        if f[0] == "P":
            P = [float(v) for v in f[1:]]
        elif f[0] == "S":
            S = [float(v) for v in f[1:]]
        elif f[0] == "B":
            snd.append((int(f[1]), float(f[2]), float(f[3]), int(f[4])))
    for vert, hor in full(t, P, S, snd):
        print("%.12g %.12g" % (vert, hor))
