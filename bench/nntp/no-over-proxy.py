#!/usr/bin/env python3
# A loopback relay to a news server that answers OVER itself with "500 What?" (a server without the
# overview), so that the fast index falls back to HEAD and NEXT sent ahead. OVER is only ever sent
# after the reply to GROUP, so its answer cannot overtake another reply.
# usage: no-over-proxy.py LISTEN-PORT TARGET-PORT
import asyncio, sys

async def pipe_server(reader, writer):
    while data := await reader.read(65536):
        writer.write(data)
        await writer.drain()
    writer.close()

async def handle(creader, cwriter):
    sreader, swriter = await asyncio.open_connection("127.0.0.1", int(sys.argv[2]))
    task = asyncio.create_task(pipe_server(sreader, cwriter))
    buf = b""
    while data := await creader.read(65536):
        buf += data
        while b"\n" in buf:
            line, buf = buf.split(b"\n", 1)
            if line.upper().startswith(b"OVER"):
                cwriter.write(b"500 What?\r\n")
            else:
                swriter.write(line + b"\n")
        await swriter.drain()
    swriter.close()
    await task

async def main():
    server = await asyncio.start_server(handle, "127.0.0.1", int(sys.argv[1]))
    async with server:
        await server.serve_forever()

asyncio.run(main())
