#!/usr/bin/python3
# Writes checksum_sentences.txt: reference checksums of sample sentences from crcmod (python3-crcmod).
import crcmod
k = crcmod.mkCrcFun(0x11021, initCrc=0, rev=True, xorOut=0)
c = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=True, xorOut=0)
samples = ["123456789", "abc",
           "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
           "GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E",
           "HEHDT,274.07,T", "SDDBT,0012.3,f,0003.7,M,0002.0,F", "PSXN,23,0.02,-0.76,330.56,*0.5",
           "GPZDA,201530.00,04,07,2002,00,00", "\xb0\xe9 high bytes \xff\x80"]
with open("checksum_sentences.txt", "wb") as f:
    f.write(b"# text<TAB>xor<TAB>sum<TAB>crc16-kermit<TAB>crc32 (reflected, init 0, no final xor); made with crcmod\n")
    for s in samples:
        b = s.encode('latin-1')
        x = 0
        for ch in b:
            x ^= ch
        f.write(b + b"\t" + ("%02X\t%02X\t%04X\t%08X\n" % (x, sum(b) & 0xff, k(b), c(b))).encode())
