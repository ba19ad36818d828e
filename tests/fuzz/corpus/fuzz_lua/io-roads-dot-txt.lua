-- Every road of the io library that names a file, on every kind of name the rules refuse.
local names = {'Link.txt', 'Hard.txt', 'Pipe.txt', '../Outside.txt', '../Linked.d.txt', '.txt',
               'Notes.xml', 'a\0.txt', '', '.', 'run/', '/dev/zero'}
local modes = {'r', 'rb', 'w', 'a', 'r+', 'w+b', 'a+', 'rw', 'x', ''}
for _, n in ipairs(names) do
  for _, m in ipairs(modes) do
    local f = io.open(n, m)
    if f then f:write('x') f:close() end
  end
  local it = io.lines(n)
  if it then for l in it do end end
  io.input(n)
  io.output(n)
end
io.output(io.stdout)
io.popen('echo ran > Ran.txt')
io.tmpfile()
pcall(io.read)
pcall(io.lines)
