-- Past the files and the bytes a run may write, and past a file's size by a seek.
for i = 1, 70 do
  local f = io.open('F' .. i .. '.txt', 'w')
  if f then f:close() end
end
local s = string.rep('x', 8 * 1024 * 1024)
local f = io.open('F1.txt', 'a')
f:write(s) f:write(s) f:write('x')
f:seek('set', 17 * 1024 * 1024)
f:write('y')
f:close()
io.write(s)
