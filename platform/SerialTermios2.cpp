// Kept apart: <asm/termbits.h> and <termios.h> cannot share a file.
#include "platform/SerialTermios2.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

bool SetArbitraryBaudRate(int fd, std::uint32_t rate)
{
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    // Clears the output rate bits and the input rate bits (IBSHIFT bits higher), then sets BOTHER
    // in both, so the kernel takes c_ispeed and c_ospeed as plain numbers.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = rate;
    tio.c_ospeed = rate;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

bool GetBaudRates(int fd, std::uint32_t& input, std::uint32_t& output)
{
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    input = tio.c_ispeed;
    output = tio.c_ospeed;
    return true;
}

bool UsesArbitraryBaudRate(int fd)
{
    struct termios2 tio {};
    // Only the output rate field is checked.
    return ioctl(fd, TCGETS2, &tio) == 0 && (tio.c_cflag & CBAUD) == BOTHER;
}
