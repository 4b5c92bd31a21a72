/* A library of the RD plugin's name without its entry points. */
int RdPluginVersion(void)
{
    return 1;
}
