/*
 * Looks up a fixed table of icon ids by a one-based set number and appends the chosen row to the
 * caller's vector.
 */
#include "libraries/ui/base/IconSets.h"

void GetIconSet(std::vector<RegisteredIcons>& icons, int set)
{
    static const std::vector<RegisteredIcons> kSets[] = {
        {7110, 7019, 10128, 7093, 7149, 10103, 10122, 7133, 10127},
        {7151, 7131, 7148, 7132},
        {1003, 7110, 7019, 7073, 10101, 7142, 1002},
        {7136, 8700, 7150, 7147, 7061, 7146, 1500, 1502, 10013, 10012, 7159},
        {7144, 7000, 7145, 7142},
        {8250, 8252, 8253, 8251, 8254},
        {7142, 7091},
        {7142},
        {7110, 7019, 7027, 1501, 7139, 7143, 7142, 7140},
        {1006, 1500, 1502, 7141, 1012, 1013},
    };
    if (set < 1 || set > 10)
        return;
    // The check above keeps the index within 0 to 9; a new row needs its upper limit raised too.
    const std::vector<RegisteredIcons>& ids = kSets[set - 1];
    icons.insert(icons.end(), ids.begin(), ids.end());
}
