/* A stand-in RD correction for the tests: known shifts between pseudo-RD and RD. */
int TransformPSEUDORD2RD(double e, double n, double* eo, double* no)
{
    *eo = e + 0.25;
    *no = n - 0.125;
    return 0;
}

int TransformRD2PSEUDORD(double e, double n, double* eo, double* no)
{
    *eo = e - 0.25;
    *no = n + 0.125;
    return 0;
}

int TransformBESSEL2RD(double e, double n, double* eo, double* no)
{
    *eo = e + 1000.0;
    *no = n + 1000.0;
    return 0;
}

int TransformRD2BESSEL(double e, double n, double* eo, double* no)
{
    *eo = e - 1000.0;
    *no = n - 1000.0;
    return 0;
}
