#!/usr/bin/python3
"""A loopback SMTP server for the tests: listens on 127.0.0.1 on a port the
system chooses, prints "PORT <n>", and for each message it accepts writes
the envelope and the message into its folder (<n>.from, <n>.to, <n>.eml)
and prints "MAIL <n>". Commands on its input, each answered "OK":
"folder <path>" (the folder; the first argument or the current folder at
first), "refuse" (every recipient is answered with 550 from now on).
It ends on "quit" or the end of its input."""
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP


class Keeper:
    def __init__(self, folder, refuse):
        self.folder = folder
        self.refuse = refuse
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, options):
        if self.refuse:
            return "550 recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".from", "w") as f:
            f.write(envelope.mail_from)
        with open(base + ".to", "w") as f:
            f.write("\n".join(envelope.rcpt_tos))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        print("MAIL %d" % self.count, flush=True)
        return "250 Message accepted"


async def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    keeper = Keeper(folder, False)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(keeper, hostname="smtppeer"), "127.0.0.1", 0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while True:
        line = (await reader.readline()).decode()
        command = line.strip()
        if not line or command == "quit":
            break
        if command.startswith("folder "):
            keeper.folder = command[len("folder "):]
        elif command == "refuse":
            keeper.refuse = True
        else:
            continue
        print("OK", flush=True)
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
